#include <QFontMetrics>
#include <QListWidget>
#include <algorithm>

#include "platform/controls/TListBox.h"
#include "platform/controls/qt/ControlPeer.h"
#include "platform/controls/qt/Texts.h"

namespace {

class TQtListBoxPeer final : public TQtControlPeer {
public:
    explicit TQtListBoxPeer(TListBox& list)
        : TQtControlPeer(list, std::make_unique<QListWidget>()),
          list_(list)
    {
        List().setUniformItemSizes(true);
        List().setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    }

    void Changed(TChange what) override
    {
        switch (what) {
        case TChange::Lines:
            ShowItems();
            break;
        case TChange::Font:
            TQtControlPeer::Changed(what);
            ShowItems();
            break;
        default:
            TQtControlPeer::Changed(what);
            break;
        }
    }

private:
    QListWidget& List() const { return static_cast<QListWidget&>(*Widget()); }

    // An item is as high as the layout says, but never lower than a line of the font that
    // stands in for the layout's face, with a pixel above and below it.
    int ItemHeight() const { return std::max(list_.ItemHeight(), List().fontMetrics().lineSpacing() + 2); }

    void ShowItems()
    {
        const TStringList& items = list_.Items();
        const int height = ItemHeight();
        List().clear();
        for (int i = 0; i < items.Count(); ++i) {
            auto* item = new QListWidgetItem(ToQString(items.Strings(i)), &List());
            item->setSizeHint(QSize(0, height));
        }
    }

    TListBox& list_;
};

}  // namespace

std::unique_ptr<TControlPeer> CreatePeer(TListBox& list)
{
    return std::make_unique<TQtListBoxPeer>(list);
}
