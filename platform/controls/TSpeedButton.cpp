#include "platform/controls/TSpeedButton.h"

#include <QIcon>

#include "platform/controls/HandlerDispatch.h"
#include "platform/controls/Texts.h"

TSpeedButton::TSpeedButton(QWidget* parent)
    : TControl(new QToolButton(parent)),
      button_(static_cast<QToolButton*>(Handle()))
{
    button_->setFocusPolicy(Qt::NoFocus);
    button_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button_->setIconSize(QSize(16, 16));
    QObject::connect(button_, &QToolButton::clicked, [this] { DispatchEvent(OnClick, this); });
}

void TSpeedButton::SetCaption(const std::string& caption)
{
    button_->setText(ToQString(caption));
}

void TSpeedButton::SetFlat(bool flat)
{
    button_->setAutoRaise(flat);
}

void TSpeedButton::SetGlyph(const QPixmap& normal, const QPixmap& disabled)
{
    QIcon icon;
    if (!normal.isNull()) {
        icon.addPixmap(normal, QIcon::Normal);
        icon.addPixmap(normal, QIcon::Active);
    }
    if (!disabled.isNull())
        icon.addPixmap(disabled, QIcon::Disabled);
    button_->setIcon(icon);
}
