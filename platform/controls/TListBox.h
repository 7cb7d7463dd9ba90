#pragma once
// A list of text items.

#include <QListWidget>
#include <string>

#include "platform/Strings.h"
#include "platform/controls/TControl.h"

class TListBoxItems final : public TStrings {
public:
    explicit TListBoxItems(QListWidget* list) : list_(list) { }
    void Clear() override;
    void Add(const std::string& item) override;
    int Count() const;
    std::string Strings(int index) const;
    void SetItemHeight(int height) { itemHeight_ = height; }

private:
    QListWidget* list_;
    int itemHeight_ = 0;
};

class TListBox final : public TControl {
public:
    explicit TListBox(QWidget* parent);

    TListBoxItems& Items() { return items_; }
    const TListBoxItems& Items() const { return items_; }
    void SetItemHeight(int height) { items_.SetItemHeight(height); }

private:
    QListWidget* list_;
    TListBoxItems items_;
};
