// The check box: a click goes to the control, which picks the next state (grayed only when
// allowed) and raises OnClick; the box shows the state it picked.

#include "platform/controls/TCheckBox.h"
#include "tests/controls/win32/PeerFixture.h"

namespace {

class TBoxForm final : public TForm {
public:
    TBoxForm() { SetClientSize(200, 40); }
};

class CheckBoxPeerTest : public PeerTest { };

TEST_F(CheckBoxPeerTest, ClickCyclesTheStatesAndRaisesOnClickEachTime)
{
    App();
    const struct {
        bool allowGrayed;
        TCheckBoxState states[3];
        LRESULT shown[3];
    } cases[] = {
        {false, {cbChecked, cbUnchecked, cbChecked}, {BST_CHECKED, BST_UNCHECKED, BST_CHECKED}},
        {true, {cbGrayed, cbChecked, cbUnchecked}, {BST_INDETERMINATE, BST_CHECKED, BST_UNCHECKED}},
    };
    TBoxForm form;
    form.Show();
    for (const auto& c : cases) {
        TCheckBox box(&form);
        box.SetBounds(8, 8, 150, 19);
        box.SetAllowGrayed(c.allowGrayed);
        int clicks = 0;
        box.OnClick = [&clicks](TObject*) { ++clicks; };
        const HWND hwnd = HandleOf(box);
        for (int i = 0; i < 3; ++i) {
            SendMessageW(hwnd, BM_CLICK, 0, 0);
            EXPECT_EQ(box.State(), c.states[i]) << "allowGrayed " << c.allowGrayed << " click " << i;
            EXPECT_EQ(SendMessageW(hwnd, BM_GETCHECK, 0, 0), c.shown[i]);
            EXPECT_EQ(clicks, i + 1);
        }
    }
}

}  // namespace
