/*
 * Keeps a push button's caption for its peer and turns the user's press into OnClick.
 */
#include "platform/controls/TButton.h"

#include "platform/controls/HandlerDispatch.h"

TButton::TButton(TForm* parent) : TControl(parent, true)
{
    SetPeer(CreatePeer(*this));
}

void TButton::SetCaption(const std::string& caption)
{
    caption_ = caption;
    Changed(TChange::Caption);
}

void TButton::Click()
{
    // DispatchEvent skips an unbound OnClick, and an error raised by the handler goes to the error
    // box instead of the event loop.
    DispatchEvent(OnClick, this);
}
