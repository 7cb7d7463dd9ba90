// The keyboard as the layout has it: Tab and Shift+Tab walk the controls in tab order and
// leave the grid and the memo; Space toggles the check box and presses the focused button.
// Keys are posted to the focused window and taken by the application's message loop.

#include <windows.h>

#include <commctrl.h>

#include <vector>

#include "tests/controls/win32/PeerFixture.h"

namespace {

void PostKey(WORD key, bool shift = false)
{
    BYTE state[256] = {};
    GetKeyboardState(state);
    state[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(state);
    const HWND focus = GetFocus();
    PostMessageW(focus, WM_KEYDOWN, key, 1);
    if (key == VK_SPACE)
        PostMessageW(focus, WM_CHAR, L' ', 1);
    PostMessageW(focus, WM_KEYUP, key, 0xC0000001);
    App().ProcessMessages();
    state[VK_SHIFT] = 0;
    SetKeyboardState(state);
}

class KeyboardTest : public PeerTest {
protected:
    void SetUp() override
    {
        form = MakeForm();
        form->Show();
        SetForegroundWindow(HandleOf(*form));
        App().ProcessMessages();
    }
    std::unique_ptr<TForm1> form;
};

TEST_F(KeyboardTest, TabAndShiftTabWalkTheTabOrderAndLeaveGridAndMemo)
{
    // Tab order: grid, heading (takes no focus), check box, start line (no focus), memo,
    // list box, button.
    const std::vector<HWND> order = {HandleOf(*form->sgConnHist), HandleOf(*form->cbShowListeners),
        HandleOf(*form->UDPMemo), HandleOf(*form->ListBox1), HandleOf(*form->Button1)};
    ASSERT_EQ(GetFocus(), order[0]);
    for (size_t i = 1; i <= order.size(); ++i) {
        PostKey(VK_TAB);
        EXPECT_EQ(GetFocus(), order[i % order.size()]) << "Tab " << i;
    }
    for (size_t i = order.size(); i > 0; --i) {
        PostKey(VK_TAB, true);
        EXPECT_EQ(GetFocus(), order[i - 1]) << "Shift+Tab to " << i - 1;
    }
    // Tab in the memo types nothing into it.
    SetFocus(order[2]);
    PostKey(VK_TAB);
    EXPECT_EQ(GetFocus(), order[3]);
    EXPECT_EQ(form->UDPMemo->Lines().Count(), 1);
    EXPECT_EQ(form->UDPMemo->Lines().Strings(0), "UDPMemo");
}

TEST_F(KeyboardTest, SpaceTogglesTheCheckBoxSpaceAndEnterPressTheButton)
{
    SetFocus(HandleOf(*form->cbShowListeners));
    const int rowsBefore = form->sgConnHist->RowCount();
    PostKey(VK_SPACE);
    EXPECT_EQ(form->cbShowListeners->State(), cbUnchecked);
    EXPECT_EQ(SendMessageW(HandleOf(*form->cbShowListeners), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    // OnClick wrote a marker row.
    EXPECT_EQ(form->sgConnHist->RowCount(), rowsBefore + 1);
    EXPECT_EQ(form->sgConnHist->Cells(3, rowsBefore - 1), "  OFF");

    SetFocus(HandleOf(*form->Button1));
    PostKey(VK_SPACE);
    EXPECT_EQ(form->Label1->Caption(), "STOP");
    EXPECT_FALSE(form->Timer->Enabled());
    // Enter presses it too.
    PostKey(VK_RETURN);
    EXPECT_EQ(form->Label1->Caption(), "in action");
    EXPECT_TRUE(form->Timer->Enabled());
}

TEST_F(KeyboardTest, TheGridKeepsArrowsPageKeysHomeAndEnd)
{
    scripted::SetListeners(100);
    form->TimerTimer(form->Timer.get());
    App().ProcessMessages();
    const HWND grid = HandleOf(*form->sgConnHist);
    SetFocus(grid);
    const auto focused = [grid] { return ListView_GetNextItem(grid, -1, LVNI_FOCUSED); };
    PostKey(VK_HOME);
    EXPECT_EQ(focused(), 0);
    PostKey(VK_DOWN);
    PostKey(VK_DOWN);
    EXPECT_EQ(focused(), 2);
    PostKey(VK_NEXT);
    EXPECT_GT(focused(), 2);
    PostKey(VK_END);
    EXPECT_EQ(focused(), form->sgConnHist->RowCount() - 1);
    PostKey(VK_UP);
    EXPECT_EQ(focused(), form->sgConnHist->RowCount() - 2);
    EXPECT_EQ(GetFocus(), grid);
}

// Focus leaves with the window and comes back to the control that had it, though that
// control's window was made anew meanwhile.
TEST_F(KeyboardTest, FocusComesBackToTheControlThatHadItWhenTheWindowIsActiveAgain)
{
    const HWND window = HandleOf(*form);
    SetFocus(HandleOf(*form->UDPMemo));
    const HWND other = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr,
        nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(other, nullptr);
    SetActiveWindow(other);
    ASSERT_NE(GetActiveWindow(), window);
    const HWND oldMemo = HandleOf(*form->UDPMemo);
    form->UDPMemo->SetScrollBars(ssBoth);
    ASSERT_NE(HandleOf(*form->UDPMemo), oldMemo);

    SetActiveWindow(window);
    EXPECT_EQ(GetFocus(), HandleOf(*form->UDPMemo));
    DestroyWindow(other);
}

}  // namespace
