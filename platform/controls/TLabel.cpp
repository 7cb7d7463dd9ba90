#include "platform/controls/TLabel.h"

#include "platform/controls/Texts.h"

TLabel::TLabel(QWidget* parent) : TControl(new QLabel(parent)), label_(static_cast<QLabel*>(Handle()))
{
    label_->setTextFormat(Qt::PlainText);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

std::string TLabel::Caption() const
{
    return FromQString(label_->text());
}

void TLabel::SetCaption(const std::string& caption)
{
    const QString text = ToQString(caption);
    if (text == label_->text())
        return;
    label_->setText(text);
    Fit();
}

void TLabel::SetAutoSize(bool autoSize)
{
    autoSize_ = autoSize;
    Fit();
}

void TLabel::Fit()
{
    if (autoSize_)
        label_->resize(label_->fontMetrics().size(0, label_->text()));
}
