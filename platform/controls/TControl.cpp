#include "platform/controls/TControl.h"

#include <QPalette>

TControl::TControl(QWidget* widget) : widget_(widget)
{
}

TControl::~TControl()
{
    delete widget_.data();
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    widget_->setGeometry(left, top, width, height);
}

QRect TControl::BoundsRect() const
{
    return widget_->geometry();
}

void TControl::SetFont(const QFont& font)
{
    widget_->setFont(font);
}

void TControl::SetFontColor(const QColor& color)
{
    QPalette palette = widget_->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    palette.setColor(QPalette::ButtonText, color);
    widget_->setPalette(palette);
}
