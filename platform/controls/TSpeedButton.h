#pragma once
// A flat button with a glyph beside its caption; it takes no keyboard focus. The glyph has
// two 16x16 images: the first for every state but disabled, the second when disabled.

#include <QPixmap>
#include <QToolButton>
#include <string>

#include "platform/controls/TControl.h"

class TSpeedButton final : public TControl {
public:
    explicit TSpeedButton(QWidget* parent);

    void SetCaption(const std::string& caption);
    void SetFlat(bool flat);
    // Null pictures leave the button without a glyph.
    void SetGlyph(const QPixmap& normal, const QPixmap& disabled);
    QToolButton* Button() const { return button_; }

    TNotifyEvent OnClick;

private:
    QToolButton* button_;
};
