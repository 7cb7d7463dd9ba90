#pragma once
// A flat button with a glyph beside its caption; it takes no keyboard focus. The glyph has
// two 16x16 images: the first for every state but disabled, the second when disabled.

#include <string>

#include "platform/controls/TControl.h"

class TSpeedButton final : public TControl {
public:
    explicit TSpeedButton(TForm* parent);

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    bool Flat() const { return flat_; }
    void SetFlat(bool flat);
    const TPictureName& Glyph() const { return glyph_; }
    const TPictureName& GlyphDisabled() const { return glyphDisabled_; }
    // Empty names leave the button without a glyph.
    void SetGlyph(const TPictureName& normal, const TPictureName& disabled);
    // The user's click: raises OnClick.
    void Click();

    TNotifyEvent OnClick;

private:
    std::string caption_;
    bool flat_ = false;
    TPictureName glyph_;
    TPictureName glyphDisabled_;
};
