// The push button and the check box on the system's BUTTON control. The control keeps the
// state: a click is told to it, and it sets the check mark back.

#include "platform/controls/TButton.h"
#include "platform/controls/TCheckBox.h"
#include "platform/controls/win32/ControlPeer.h"

namespace {

class TButtonPeer final : public TControlPeer, public TChildPeer {
public:
    explicit TButtonPeer(TButton& button) : TChildPeer(button), button_(button)
    {
        CreateChild(0, L"BUTTON", Widen(button_.Caption()).c_str(), BS_PUSHBUTTON);
    }

    void Changed(TChange what) override
    {
        if (!ChangedCommon(what) && what == TChange::Caption)
            SetWindowTextW(Handle(), Widen(button_.Caption()).c_str());
    }

    // Mouse, Space and Enter all come as BN_CLICKED.
    void OnCommand(WORD code) override
    {
        if (code == BN_CLICKED)
            button_.Click();
    }

private:
    TButton& button_;
};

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

class TCheckBoxPeer final : public TControlPeer, public TChildPeer {
public:
    explicit TCheckBoxPeer(TCheckBox& box) : TChildPeer(box), box_(box)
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

std::unique_ptr<TControlPeer> CreatePeer(TButton& button)
{
    return std::make_unique<TButtonPeer>(button);
}

std::unique_ptr<TControlPeer> CreatePeer(TCheckBox& box)
{
    return std::make_unique<TCheckBoxPeer>(box);
}
