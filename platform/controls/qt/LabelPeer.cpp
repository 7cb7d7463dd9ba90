/*
 * Shows a TLabel as a plain-text, top-left QLabel. After each caption or font change it reports
 * the text's pixel size back to the label.
 */
#include <QLabel>

#include "platform/controls/TLabel.h"
#include "platform/controls/qt/ControlPeer.h"
#include "platform/controls/qt/Texts.h"

namespace {

class TQtLabelPeer final : public TQtControlPeer {
public:
    explicit TQtLabelPeer(TLabel& label) : TQtControlPeer(label, std::make_unique<QLabel>()), label_(label)
    {
        Label().setTextFormat(Qt::PlainText);
        Label().setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

    void Changed(TChange what) override
    {
        switch (what) {
        case TChange::Caption:
            Label().setText(ToQString(label_.Caption()));
            // Measured after setText, so the new text is the one measured.
            Measure();
            break;
        case TChange::Font:
            // The base applies the font first, so Measure reads the new font's metrics.
            TQtControlPeer::Changed(what);
            Measure();
            break;
        default:
            TQtControlPeer::Changed(what);
            break;
        }
    }

private:
    QLabel& Label() const { return static_cast<QLabel&>(*Widget()); }

    // Tells the control the size of its text; it takes it as its bounds when AutoSize is on.
    void Measure()
    {
        // Flags 0 keeps line breaks, so a two-line caption measures two lines high.
        const QSize size = Label().fontMetrics().size(0, Label().text());
        label_.TextMeasured(size.width(), size.height());
    }

    TLabel& label_;
};

}  // namespace

std::unique_ptr<TControlPeer> CreatePeer(TLabel& label)
{
    return std::make_unique<TQtLabelPeer>(label);
}
