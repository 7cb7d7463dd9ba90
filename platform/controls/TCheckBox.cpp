/*
 * Holds a three-state check box; each real change of state, by Click or by the program, is told to
 * the peer and then raises OnClick.
 */
#include "platform/controls/TCheckBox.h"

#include "platform/controls/HandlerDispatch.h"

TCheckBox::TCheckBox(TForm* parent) : TControl(parent, true)
{
    SetPeer(CreatePeer(*this));
}

void TCheckBox::SetState(TCheckBoxState state)
{
    // Setting the current state again returns here, so neither the peer nor OnClick hears of it.
    if (state == state_)
        return;
    state_ = state;
    Changed(TChange::State);
    DispatchEvent(OnClick, this);
}

void TCheckBox::SetAllowGrayed(bool allow)
{
    allowGrayed_ = allow;
    Changed(TChange::State);
}

void TCheckBox::SetCaption(const std::string& caption)
{
    caption_ = caption;
    Changed(TChange::Caption);
}

void TCheckBox::Click()
{
    switch (state_) {
    case cbUnchecked:
        // Grayed is reached only from unchecked with AllowGrayed, and grayed always moves on to
        // checked.
        SetState(allowGrayed_ ? cbGrayed : cbChecked);
        break;
    case cbChecked:
        SetState(cbUnchecked);
        break;
    case cbGrayed:
        SetState(cbChecked);
        break;
    }
}
