/*
 * Shows a TSpeedButton as a QToolButton that takes no focus, with its caption beside a 16×16 icon
 * made from its glyph files. Each click is passed to the button's Click.
 */
#include <QIcon>
#include <QPixmap>
#include <QToolButton>

#include "platform/controls/TSpeedButton.h"
#include "platform/controls/qt/ControlPeer.h"
#include "platform/controls/qt/Texts.h"

namespace {

class TQtSpeedButtonPeer final : public TQtControlPeer {
public:
    explicit TQtSpeedButtonPeer(TSpeedButton& button)
        : TQtControlPeer(button, std::make_unique<QToolButton>()),
          button_(button)
    {
        // Clicking leaves focus on the control that has it, and Tab never stops here.
        Button().setFocusPolicy(Qt::NoFocus);
        Button().setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        Button().setIconSize(QSize(16, 16));
        QObject::connect(&Button(), &QToolButton::clicked, [this] { button_.Click(); });
    }

    void Changed(TChange what) override
    {
        switch (what) {
        case TChange::Caption:
            Button().setText(ToQString(button_.Caption()));
            break;
        case TChange::Appearance:
            // Flat maps to auto-raise: the button shows no frame until the pointer is over it.
            Button().setAutoRaise(button_.Flat());
            Button().setIcon(GlyphIcon());
            break;
        default:
            TQtControlPeer::Changed(what);
            break;
        }
    }

private:
    QToolButton& Button() const { return static_cast<QToolButton&>(*Widget()); }

    // The glyph's first image in every state but disabled, its second when disabled.
    QIcon GlyphIcon() const
    {
        QIcon icon;
        // The glyph is read as an image file. An empty or unreadable path leaves the pixmap null
        // and that state without an image.
        const QPixmap normal = button_.Glyph().empty() ? QPixmap() : QPixmap(ToQString(button_.Glyph()));
        const QPixmap disabled =
            button_.GlyphDisabled().empty() ? QPixmap() : QPixmap(ToQString(button_.GlyphDisabled()));
        if (!normal.isNull()) {
            icon.addPixmap(normal, QIcon::Normal);
            icon.addPixmap(normal, QIcon::Active);
        }
        // Without a disabled image, the icon shows a greyed form of the normal one when disabled.
        if (!disabled.isNull())
            icon.addPixmap(disabled, QIcon::Disabled);
        return icon;
    }

    TSpeedButton& button_;
};

}  // namespace

std::unique_ptr<TControlPeer> CreatePeer(TSpeedButton& button)
{
    return std::make_unique<TQtSpeedButtonPeer>(button);
}
