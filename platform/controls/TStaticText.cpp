#include "platform/controls/TStaticText.h"

#include "platform/controls/Texts.h"

TStaticText::TStaticText(QWidget* parent)
    : TControl(new QLabel(parent)),
      label_(static_cast<QLabel*>(Handle()))
{
    label_->setTextFormat(Qt::PlainText);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label_->setWordWrap(false);
}

std::string TStaticText::Caption() const
{
    return FromQString(label_->text());
}

void TStaticText::SetCaption(const std::string& caption)
{
    label_->setText(ToQString(caption));
}

void TStaticText::SetSunken(bool sunken)
{
    label_->setFrameStyle(sunken ? QFrame::Panel | QFrame::Sunken : QFrame::NoFrame);
    label_->setLineWidth(1);
}
