// The memo: its Lines reach the window as one text with CR LF line ends at the next turn of
// the loop, and what the user types goes back to Lines at once.

#include <string>
#include <vector>

#include "tests/controls/win32/PeerFixture.h"

namespace {

class MemoPeerTest : public PeerTest { };

TEST_F(MemoPeerTest, LinesShowAsOneTextWithCrLfAfterTheLoopTurns)
{
    auto form = MakeForm();
    const HWND memo = HandleOf(*form->UDPMemo);
    Pump();
    EXPECT_EQ(WindowText(memo), "UDPMemo");
    TStringList& lines = form->UDPMemo->Lines();
    lines.Clear();
    lines.Add("  0.  0.  0.  0 : DNS   ");
    lines.Add("");
    lines.Add("127.  0.  0.  1 : 47003 ");
    Pump();
    EXPECT_EQ(WindowText(memo), "  0.  0.  0.  0 : DNS   \r\n\r\n127.  0.  0.  1 : 47003 ");
}

TEST_F(MemoPeerTest, TypedTextBecomesTheLines)
{
    auto form = MakeForm();
    const HWND memo = HandleOf(*form->UDPMemo);
    SendMessageW(memo, EM_SETSEL, 0, -1);
    for (wchar_t c : std::wstring(L"ab\rc"))
        SendMessageW(memo, WM_CHAR, c, 1);
    const TStringList& lines = form->UDPMemo->Lines();
    ASSERT_EQ(lines.Count(), 2);
    EXPECT_EQ(lines.Strings(0), "ab");
    EXPECT_EQ(lines.Strings(1), "c");
}

}  // namespace
