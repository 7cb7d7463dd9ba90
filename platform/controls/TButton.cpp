#include "platform/controls/TButton.h"

#include "platform/controls/HandlerDispatch.h"
#include "platform/controls/Texts.h"

TButton::TButton(QWidget* parent)
    : TControl(new QPushButton(parent)),
      button_(static_cast<QPushButton*>(Handle()))
{
    button_->setAutoDefault(false);
    QObject::connect(button_, &QPushButton::clicked, [this] { DispatchEvent(OnClick, this); });
}

void TButton::SetCaption(const std::string& caption)
{
    button_->setText(ToQString(caption));
}
