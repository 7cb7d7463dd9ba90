#include "platform/controls/TMemo.h"

#include <QTextBlock>
#include <QTextDocument>

#include "platform/controls/Texts.h"

TMemo::TMemo(QWidget* parent)
    : TControl(new QPlainTextEdit(parent)),
      edit_(static_cast<QPlainTextEdit*>(Handle())),
      lines_(edit_)
{
    edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit_->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
}

void TMemoLines::Clear()
{
    edit_->clear();
}

void TMemoLines::Add(const std::string& line)
{
    edit_->appendPlainText(ToQString(line));
}

int TMemoLines::Count() const
{
    const QTextDocument* document = edit_->document();
    if (document->isEmpty())
        return 0;
    return document->blockCount();
}

std::string TMemoLines::Strings(int index) const
{
    return FromQString(edit_->document()->findBlockByNumber(index).text());
}
