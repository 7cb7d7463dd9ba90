#pragma once
// A list of text items.

#include "platform/Strings.h"
#include "platform/controls/TControl.h"

class TListBox final : public TControl {
public:
    explicit TListBox(TForm* parent);

    TStringList& Items() { return items_; }
    const TStringList& Items() const { return items_; }
    // The height of one item in pixels at 96 dpi; 0: the font's.
    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight(int height);

private:
    TStringList items_;
    int itemHeight_ = 0;
};
