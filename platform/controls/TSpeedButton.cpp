/*
 * A speed button that keeps its caption, flat look and two glyph names for its peer and runs
 * OnClick on the user's click.
 */
#include "platform/controls/TSpeedButton.h"

#include "platform/controls/HandlerDispatch.h"

// TabStop off, so TabOrderList leaves it out and Tab never lands on it.
TSpeedButton::TSpeedButton(TForm* parent) : TControl(parent, false)
{
    SetPeer(CreatePeer(*this));
}

void TSpeedButton::SetCaption(const std::string& caption)
{
    caption_ = caption;
    Changed(TChange::Caption);
}

void TSpeedButton::SetFlat(bool flat)
{
    flat_ = flat;
    Changed(TChange::Appearance);
}

void TSpeedButton::SetGlyph(const TPictureName& normal, const TPictureName& disabled)
{
    glyph_ = normal;
    glyphDisabled_ = disabled;
    Changed(TChange::Appearance);
}

void TSpeedButton::Click()
{
    DispatchEvent(OnClick, this);
}
