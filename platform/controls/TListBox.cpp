#include "platform/controls/TListBox.h"

#include "platform/controls/Texts.h"

TListBox::TListBox(QWidget* parent)
    : TControl(new QListWidget(parent)),
      list_(static_cast<QListWidget*>(Handle())),
      items_(list_)
{
    list_->setUniformItemSizes(true);
    list_->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
}

void TListBoxItems::Clear()
{
    list_->clear();
}

void TListBoxItems::Add(const std::string& item)
{
    auto* row = new QListWidgetItem(ToQString(item), list_);
    if (itemHeight_ > 0)
        row->setSizeHint(QSize(0, itemHeight_));
}

int TListBoxItems::Count() const
{
    return list_->count();
}

std::string TListBoxItems::Strings(int index) const
{
    return FromQString(list_->item(index)->text());
}
