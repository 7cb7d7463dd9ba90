// Every control has a name a screen reader can speak. Buttons and the check box are named by
// their captions; the grid and the list box by their window texts too; and, by the rule of
// Active Accessibility, the grid, the memo and the list box by the static text that stands
// just before each in z-order (hidden: it names, it does not show). The grid's columns carry
// the heading's words, though its header stays hidden. The speed button, a window of ours, is
// a push button to Active Accessibility.

#include <windows.h>

#include <commctrl.h>
#include <ole2.h>
#include <oleacc.h>

#include <string>

#include "tests/controls/win32/PeerFixture.h"
#include "ui/GridColumns.h"

namespace {

std::string ClassOf(HWND hwnd)
{
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, 64);
    return Narrow(name);
}

// Active Accessibility's label of a control: the first static text before it in z-order,
// unless a window that starts a group of tab stops comes first.
std::string LabelOf(HWND hwnd)
{
    for (HWND before = GetWindow(hwnd, GW_HWNDPREV); before != nullptr;
         before = GetWindow(before, GW_HWNDPREV)) {
        if (ClassOf(before) == "Static")
            return WindowText(before);
        const LONG_PTR style = GetWindowLongPtrW(before, GWL_STYLE);
        if ((style & (WS_GROUP | WS_TABSTOP)) == (WS_GROUP | WS_TABSTOP))
            break;
    }
    return {};
}

class AccessibleNamesTest : public PeerTest { };

TEST_F(AccessibleNamesTest, ControlsAreNamedByWindowTextsAndLabels)
{
    auto form = MakeForm();
    form->Show();
    Pump();
    struct Named {
        const TControl* control;
        const char* windowText;  // null: the window text is the content
        const char* label;  // null: named by its window text alone
    };
    const Named named[] = {
        {form->sgConnHist.get(), "TCP connection history", "TCP connection history"},
        {form->UDPMemo.get(), nullptr, "UDP listeners"},
        {form->ListBox1.get(), "UDP", "UDP"},
        {form->sbClear.get(), "Clear History", nullptr},
        {form->cbShowListeners.get(), "Show Listening Ports", nullptr},
        {form->Button1.get(), "Timer", nullptr},
    };
    for (const Named& n : named) {
        const HWND hwnd = HandleOf(*n.control);
        if (n.windowText != nullptr) {
            EXPECT_EQ(WindowText(hwnd), n.windowText);
        }
        if (n.label != nullptr) {
            EXPECT_EQ(LabelOf(hwnd), n.label);
            EXPECT_FALSE(IsWindowVisible(GetWindow(hwnd, GW_HWNDPREV))) << n.label;
        }
    }
    // The memo still shows its lines, not its name.
    EXPECT_EQ(WindowText(HandleOf(*form->UDPMemo)), "UDPMemo");
}

TEST_F(AccessibleNamesTest, TheGridsColumnsAreNamedByTheHeadingsWordsWithTheHeaderHidden)
{
    auto form = MakeForm();
    const HWND list = HandleOf(*form->sgConnHist);
    const char* const titles[kGridColumns] = {
        "date", "time", "local IP", "local port /service", "remote IP", "rem. port/service", "status"};
    for (int col = 0; col < kGridColumns; ++col) {
        wchar_t text[64] = {};
        LVCOLUMNW column {};
        column.mask = LVCF_TEXT;
        column.pszText = text;
        column.cchTextMax = 64;
        ASSERT_TRUE(
            SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(col), reinterpret_cast<LPARAM>(&column)));
        EXPECT_EQ(Narrow(text), titles[col]) << "column " << col;
    }
    EXPECT_NE(GetWindowLongPtrW(list, GWL_STYLE) & LVS_NOCOLUMNHEADER, 0);
}

TEST_F(AccessibleNamesTest, TabOrderKeepsEachLabelJustBeforeItsControl)
{
    auto form = MakeForm();
    form->UDPMemo->SetScrollBars(ssBoth);  // the memo's window is made anew
    form->sgConnHist->SetTabOrder(6);
    EXPECT_EQ(LabelOf(HandleOf(*form->UDPMemo)), "UDP listeners");
    EXPECT_EQ(LabelOf(HandleOf(*form->sgConnHist)), "TCP connection history");
}

// The speed button is a window class of ours: it answers for itself as the system's push
// button does, with that role, its caption as its name, and a default action that presses it.
// Its object reaches the reader through COM, which the application has set up on the window's
// thread as a single-threaded apartment (where it is not, Windows' LresultFromObject fails).
TEST_F(AccessibleNamesTest, TheSpeedButtonIsAPushButtonToAScreenReader)
{
    auto form = MakeForm();
    APTTYPE apartment {};
    APTTYPEQUALIFIER qualifier {};
    ASSERT_EQ(CoGetApartmentType(&apartment, &qualifier), S_OK);
    EXPECT_TRUE(apartment == APTTYPE_MAINSTA || apartment == APTTYPE_STA) << apartment;
    form->Show();
    Pump();
    IAccessible* accessible = nullptr;
    ASSERT_EQ(AccessibleObjectFromWindow(HandleOf(*form->sbClear), static_cast<DWORD>(OBJID_CLIENT),
                  __uuidof(IAccessible), reinterpret_cast<void**>(&accessible)),
        S_OK);
    ASSERT_NE(accessible, nullptr);
    VARIANT self {};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    VARIANT role {};
    ASSERT_EQ(accessible->get_accRole(self, &role), S_OK);
    ASSERT_EQ(role.vt, VT_I4);
    EXPECT_EQ(role.lVal, ROLE_SYSTEM_PUSHBUTTON);
    BSTR name = nullptr;
    ASSERT_EQ(accessible->get_accName(self, &name), S_OK);
    EXPECT_EQ(Narrow(name != nullptr ? name : L""), "Clear History");
    SysFreeString(name);

    int clicks = 0;
    form->sbClear->OnClick = [&clicks](TObject*) { ++clicks; };
    EXPECT_EQ(accessible->accDoDefaultAction(self), S_OK);
    Pump();
    EXPECT_EQ(clicks, 1);
    accessible->Release();
}

}  // namespace
