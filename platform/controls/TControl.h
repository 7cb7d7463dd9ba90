#pragma once
// A visible control: one Qt widget, owned by the control, placed in its parent's client area.

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include "platform/controls/TObject.h"

class TControl : public TObject {
public:
    ~TControl() override;

    void SetBounds(int left, int top, int width, int height);
    QRect BoundsRect() const;
    void SetFont(const QFont& font);
    void SetFontColor(const QColor& color);
    QWidget* Handle() const { return widget_; }

protected:
    explicit TControl(QWidget* widget);

private:
    QPointer<QWidget> widget_;
};
