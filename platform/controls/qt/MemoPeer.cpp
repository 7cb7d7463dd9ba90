#include <QPlainTextEdit>
#include <QStringList>

#include "platform/controls/TMemo.h"
#include "platform/controls/qt/ControlPeer.h"
#include "platform/controls/qt/Texts.h"

namespace {

// The memo shows its control's lines, one text block each (a leading or trailing empty line
// included), and tells what the user types back as lines. A refill of many lines is shown
// once, when the event loop next runs.
class TQtMemoPeer final : public TQtControlPeer {
public:
    explicit TQtMemoPeer(TMemo& memo) : TQtControlPeer(memo, std::make_unique<QPlainTextEdit>()), memo_(memo)
    {
        Edit().setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        Edit().setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        // Tab walks to the next control, as in every other control; it types no tab.
        Edit().setTabChangesFocus(true);
        Changed(TChange::Appearance);
        QObject::connect(&Edit(), &QPlainTextEdit::textChanged, [this] { Typed(); });
    }

    void Changed(TChange what) override
    {
        switch (what) {
        case TChange::Lines:
            if (!queued_) {
                queued_ = true;
                QMetaObject::invokeMethod(
                    &Edit(), [this] { ShowLines(); }, Qt::QueuedConnection);
            }
            break;
        case TChange::Appearance: {
            const TScrollStyle bars = memo_.ScrollBars();
            Edit().setVerticalScrollBarPolicy(
                bars == ssVertical || bars == ssBoth ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
            Edit().setHorizontalScrollBarPolicy(
                bars == ssHorizontal || bars == ssBoth ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
            break;
        }
        default:
            TQtControlPeer::Changed(what);
            break;
        }
    }

private:
    QPlainTextEdit& Edit() const { return static_cast<QPlainTextEdit&>(*Widget()); }

    void ShowLines()
    {
        queued_ = false;
        const TStringList& lines = memo_.Lines();
        QStringList shown;
        shown.reserve(lines.Count());
        for (int i = 0; i < lines.Count(); ++i)
            shown.append(ToQString(lines.Strings(i)));
        showing_ = true;
        Edit().setPlainText(shown.join(QLatin1Char('\n')));
        showing_ = false;
    }

    void Typed()
    {
        if (showing_)
            return;
        std::vector<std::string> lines;
        const QString text = Edit().toPlainText();
        if (!text.isEmpty()) {
            for (const QString& line : text.split(QLatin1Char('\n')))
                lines.push_back(FromQString(line));
        }
        memo_.TypedLines(std::move(lines));
    }

    TMemo& memo_;
    bool queued_ = false;
    bool showing_ = false;
};

}  // namespace

std::unique_ptr<TControlPeer> CreatePeer(TMemo& memo)
{
    return std::make_unique<TQtMemoPeer>(memo);
}
