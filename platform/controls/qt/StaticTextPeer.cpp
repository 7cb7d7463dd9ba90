/*
 * Shows a TStaticText as a one-line, plain-text QLabel centred vertically, with a frame chosen by
 * its BorderStyle.
 */
#include <QLabel>

#include "platform/controls/TStaticText.h"
#include "platform/controls/qt/ControlPeer.h"
#include "platform/controls/qt/Texts.h"

namespace {

class TQtStaticTextPeer final : public TQtControlPeer {
public:
    explicit TQtStaticTextPeer(TStaticText& text)
        : TQtControlPeer(text, std::make_unique<QLabel>()),
          text_(text)
    {
        Label().setTextFormat(Qt::PlainText);
        Label().setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // A caption wider than the control is clipped, not wrapped.
        Label().setWordWrap(false);
        // One pixel, for both the box and the sunken panel.
        Label().setLineWidth(1);
    }

    void Changed(TChange what) override
    {
        switch (what) {
        case TChange::Caption:
            Label().setText(ToQString(text_.Caption()));
            break;
        case TChange::Appearance:
            // Every style sets a frame, so sbsNone also removes a frame set earlier.
            switch (text_.BorderStyle()) {
            case sbsNone:
                Label().setFrameStyle(QFrame::NoFrame);
                break;
            case sbsSingle:
                Label().setFrameStyle(QFrame::Box | QFrame::Plain);
                break;
            case sbsSunken:
                // A shaded sunken panel, against the flat one-pixel line of sbsSingle.
                Label().setFrameStyle(QFrame::Panel | QFrame::Sunken);
                break;
            }
            break;
        default:
            TQtControlPeer::Changed(what);
            break;
        }
    }

private:
    QLabel& Label() const { return static_cast<QLabel&>(*Widget()); }

    TStaticText& text_;
};

}  // namespace

std::unique_ptr<TControlPeer> CreatePeer(TStaticText& text)
{
    return std::make_unique<TQtStaticTextPeer>(text);
}
