// The push button on the system's BUTTON control: a click is told to the control.

#include "platform/controls/TButton.h"
#include "platform/controls/win32/ControlPeer.h"

namespace {

class TWin32ButtonPeer final : public TControlPeer, public TWin32ControlPeer {
public:
    explicit TWin32ButtonPeer(TButton& button) : TWin32ControlPeer(button), button_(button)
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

}  // namespace

std::unique_ptr<TControlPeer> CreatePeer(TButton& button)
{
    return std::make_unique<TWin32ButtonPeer>(button);
}
