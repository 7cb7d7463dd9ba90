// The warning box's answers, given as a user gives them (keys and clicks posted into its own
// modal loop), and the window's refresh around it: ticks that come due while it is open
// start no second refresh.

#include <string>
#include <vector>

#include <stdexcept>

#include "platform/controls/Dialogs.h"
#include "platform/controls/HandlerDispatch.h"
#include "tests/controls/win32/PeerFixture.h"

namespace {

enum class TUserAnswer { OkButton, Enter, Escape, CloseBox };

// What the posted user does once the box has been open for `delayMs`.
struct TScript {
    TUserAnswer answer = TUserAnswer::OkButton;
    DWORD delayMs = 0;
    ULONGLONG firstSeen = 0;
    std::string shownText;
    bool acted = false;
};
TScript script;

HWND FindWarningBox()
{
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM out) {
            wchar_t cls[32] = {};
            GetClassNameW(hwnd, cls, 32);
            if (lstrcmpW(cls, L"#32770") == 0 && IsWindowVisible(hwnd)) {
                *reinterpret_cast<HWND*>(out) = hwnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

void CALLBACK ActOnBox(HWND, UINT, UINT_PTR id, DWORD)
{
    const HWND box = FindWarningBox();
    if (box == nullptr || script.acted)
        return;
    if (script.firstSeen == 0)
        script.firstSeen = GetTickCount64();
    if (GetTickCount64() - script.firstSeen < script.delayMs)
        return;
    script.acted = true;
    KillTimer(nullptr, id);
    // The text: our warning box's control 100, the system message box's 0xFFFF.
    script.shownText = WindowText(GetDlgItem(box, 100)) + WindowText(GetDlgItem(box, 0xFFFF));
    const HWND ok = GetDlgItem(box, IDOK);
    switch (script.answer) {
    case TUserAnswer::OkButton:
        PostMessageW(ok, BM_CLICK, 0, 0);
        break;
    case TUserAnswer::Enter:
        PostMessageW(ok, WM_KEYDOWN, VK_RETURN, 1);
        PostMessageW(ok, WM_KEYUP, VK_RETURN, 0xC0000001);
        break;
    case TUserAnswer::Escape:
        PostMessageW(ok, WM_KEYDOWN, VK_ESCAPE, 1);
        PostMessageW(ok, WM_KEYUP, VK_ESCAPE, 0xC0000001);
        break;
    case TUserAnswer::CloseBox:
        PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    }
}

void Expect(TUserAnswer answer, DWORD delayMs = 0)
{
    script = TScript {};
    script.answer = answer;
    script.delayMs = delayMs;
    SetTimer(nullptr, 0, 20, ActOnBox);
}

class WarningBoxTest : public PeerTest { };

TEST_F(WarningBoxTest, AnswersOkToOkEnterAndEscapeAndCancelToTheCloseBox)
{
    const struct {
        TUserAnswer answer;
        TModalResult expected;
        const char* name;
    } cases[] = {
        {TUserAnswer::OkButton, mrOk, "OK button"},
        {TUserAnswer::Enter, mrOk, "Enter"},
        {TUserAnswer::Escape, mrOk, "Escape"},
        {TUserAnswer::CloseBox, mrCancel, "close box"},
    };
    auto form = MakeForm();
    ShowWindow(HandleOf(*form), SW_SHOW);
    const std::unique_ptr<TMessageBox> box = CreateWarningBox(*form);
    for (const auto& c : cases) {
        Expect(c.answer);
        EXPECT_EQ(box->ShowWarning("first\rsecond"), c.expected) << c.name;
        EXPECT_TRUE(script.acted) << c.name;
        // The CR alone starts a second line.
        EXPECT_EQ(script.shownText, "first\r\nsecond") << c.name;
    }
}

TEST_F(WarningBoxTest, RefreshClearsOnOkKeepsRowsOnCloseBoxAndDropsTicksMeanwhile)
{
    scripted::SetListeners(999);
    auto form = MakeForm(nullptr, true);
    ShowWindow(HandleOf(*form), SW_SHOW);

    // Open for 2.5 s: two ticks of the running timer come due inside the box's loop.
    Expect(TUserAnswer::CloseBox, 2500);
    const size_t callsBefore = scripted::TcpCallCount();
    form->TimerTimer(form->Timer.get());
    ASSERT_TRUE(script.acted);
    EXPECT_EQ(form->sgConnHist->RowCount(), 1001);
    // One refresh: one size query and one read of the TCP table.
    EXPECT_EQ(scripted::TcpCallCount() - callsBefore, 2u);

    Expect(TUserAnswer::Enter);
    form->TimerTimer(form->Timer.get());
    ASSERT_TRUE(script.acted);
    EXPECT_EQ(form->sgConnHist->RowCount(), 2);
}

TEST_F(WarningBoxTest, AnErrorInAHandlerIsShownInAnErrorBoxAndTheProgramGoesOn)
{
    App();
    Expect(TUserAnswer::Enter);
    bool after = false;
    DispatchEvent([](TObject*) { throw std::runtime_error("Out of memory"); }, nullptr);
    after = true;
    ASSERT_TRUE(script.acted);
    EXPECT_EQ(script.shownText, "Out of memory");
    EXPECT_TRUE(after);
}

}  // namespace
