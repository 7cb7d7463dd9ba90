/*
 * Static text that passes caption and border changes to its peer, skipping a caption that is
 * unchanged.
 */
#include "platform/controls/TStaticText.h"

// TabStop off, so Tab never lands on it.
TStaticText::TStaticText(TForm* parent) : TControl(parent, false)
{
    SetPeer(CreatePeer(*this));
}

void TStaticText::SetCaption(const std::string& caption)
{
    if (caption == caption_)
        return;
    caption_ = caption;
    Changed(TChange::Caption);
}

void TStaticText::SetBorderStyle(TStaticBorderStyle style)
{
    borderStyle_ = style;
    Changed(TChange::Appearance);
}
