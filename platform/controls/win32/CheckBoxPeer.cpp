// The check box on the system's BUTTON control. The control keeps the state: a click is told
// to it, and it sets the check mark back.

#include "platform/controls/TCheckBox.h"
#include "platform/controls/win32/ControlPeer.h"

namespace {

WPARAM CheckOf(TCheckBoxState state)
{
    switch (state) {
    case cbChecked:
        return BST_CHECKED;
    case cbGrayed:
        return BST_INDETERMINATE;
    default:
        return BST_UNCHECKED;
    }
}

class TWin32CheckBoxPeer final : public TControlPeer, public TWin32ControlPeer {
public:
    explicit TWin32CheckBoxPeer(TCheckBox& box) : TWin32ControlPeer(box), box_(box)
    {
        // BS_3STATE, not BS_AUTO3STATE: the control decides the next state (AllowGrayed).
        CreateChild(0, L"BUTTON", Widen(box_.Caption()).c_str(), BS_3STATE);
        ShowState();
    }

    void Changed(TChange what) override
    {
        if (ChangedCommon(what))
            return;
        if (what == TChange::Caption)
            SetWindowTextW(Handle(), Widen(box_.Caption()).c_str());
        else if (what == TChange::State)
            ShowState();
    }

    void OnCommand(WORD code) override
    {
        if (code == BN_CLICKED)
            box_.Click();
    }

private:
    void ShowState() { SendMessageW(Handle(), BM_SETCHECK, CheckOf(box_.State()), 0); }

    TCheckBox& box_;
};

}  // namespace

std::unique_ptr<TControlPeer> CreatePeer(TCheckBox& box)
{
    return std::make_unique<TWin32CheckBoxPeer>(box);
}
