// The flat "Clear History" button clicks as a button does: only a press released over it.

#include <windows.h>

#include <vector>

#include "tests/controls/win32/PeerFixture.h"

namespace {

// Packs client coordinates into a mouse message's lParam; the cast through short keeps a negative
// coordinate such as -30 as its low word, so points left of the button stay outside it.
LPARAM At(int x, int y)
{
    return MAKELPARAM(static_cast<WORD>(static_cast<short>(x)), static_cast<WORD>(static_cast<short>(y)));
}

class SpeedButtonPeerTest : public PeerTest {
protected:
    void SetUp() override
    {
        form = MakeForm();
        form->Show();
        button = HandleOf(*form->sbClear);
        // Replaces the form's click handler with a counter, so each case counts clicks without the
        // form's own handler running.
        form->sbClear->OnClick = [this](TObject*) { ++clicks; };
    }
    std::unique_ptr<TForm1> form;
    HWND button = nullptr;
    int clicks = 0;
};

TEST_F(SpeedButtonPeerTest, OnlyAPressReleasedOverTheButtonClicks)
{
    struct Case {
        const char* what;
        std::vector<POINT> moves;  // with the mouse button down
        POINT release;
        int clicks;
    };
    const Case cases[] = {
        {"press and release inside", {{6, 6}}, {5, 5}, 1},
        {"press, drag off, release outside", {{-30, 40}}, {-30, 40}, 0},
        {"press, drag off and back, release inside", {{-30, 40}, {20, 8}}, {20, 8}, 1},
    };
    for (const Case& c : cases) {
        clicks = 0;
        // Every case starts with a press at (5, 5), inside the button; the moves carry MK_LBUTTON
        // as a drag would.
        SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
        for (const POINT& p : c.moves)
            SendMessageW(button, WM_MOUSEMOVE, MK_LBUTTON, At(p.x, p.y));
        SendMessageW(button, WM_LBUTTONUP, 0, At(c.release.x, c.release.y));
        Pump();
        EXPECT_EQ(clicks, c.clicks) << c.what;
        // After the release the button must not keep the mouse capture, whichever case ran.
        EXPECT_NE(GetCapture(), button) << c.what;
    }
}

TEST_F(SpeedButtonPeerTest, ItsWindowTextIsItsCaption)
{
    EXPECT_EQ(WindowText(button), "Clear History");
    form->sbClear->SetCaption("Clear");
    EXPECT_EQ(WindowText(button), "Clear");
}

}  // namespace
