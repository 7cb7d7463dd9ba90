/*
 * Shows a TButton as a Qt push button: caption changes become the button's text, the rest goes to
 * the shared control peer, and a click is handed back to the control.
 */
#include <QPushButton>

#include "platform/controls/TButton.h"
#include "platform/controls/qt/ControlPeer.h"
#include "platform/controls/qt/Texts.h"

namespace {

class TQtButtonPeer final : public TQtControlPeer {
public:
    explicit TQtButtonPeer(TButton& button)
        : TQtControlPeer(button, std::make_unique<QPushButton>()),
          button_(button)
    {
        // With autoDefault off, the button does not turn into the default button on taking the
        // focus.
        Button().setAutoDefault(false);
        // Mouse and Space (the button has the focus) both end in clicked().
        QObject::connect(&Button(), &QPushButton::clicked, [this] { button_.Click(); });
    }

    void Changed(TChange what) override
    {
        if (what == TChange::Caption)
            Button().setText(ToQString(button_.Caption()));
        else
            TQtControlPeer::Changed(what);
    }

private:
    QPushButton& Button() const { return static_cast<QPushButton&>(*Widget()); }

    TButton& button_;
};

}  // namespace

std::unique_ptr<TControlPeer> CreatePeer(TButton& button)
{
    return std::make_unique<TQtButtonPeer>(button);
}
