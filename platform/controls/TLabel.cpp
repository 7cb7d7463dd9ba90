/*
 * A label whose size follows the peer's measurement of its caption while AutoSize is on.
 */
#include "platform/controls/TLabel.h"

TLabel::TLabel(TForm* parent) : TControl(parent, false)
{
    SetPeer(CreatePeer(*this));
}

void TLabel::SetCaption(const std::string& caption)
{
    if (caption == caption_)
        return;
    caption_ = caption;
    Changed(TChange::Caption);
}

void TLabel::SetAutoSize(bool autoSize)
{
    autoSize_ = autoSize;
    Changed(TChange::Caption);
}

void TLabel::TextMeasured(int width, int height)
{
    // Only width and height are replaced; Left and Top stay, so the label grows right and down.
    if (autoSize_)
        SetBounds(BoundsRect().Left, BoundsRect().Top, width, height);
}
