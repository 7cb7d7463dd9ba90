#include <QCheckBox>

#include "platform/controls/TCheckBox.h"
#include "platform/controls/qt/ControlPeer.h"
#include "platform/controls/qt/Texts.h"

namespace {

Qt::CheckState QtStateOf(TCheckBoxState state)
{
    switch (state) {
    case cbChecked:
        return Qt::Checked;
    case cbGrayed:
        return Qt::PartiallyChecked;
    case cbUnchecked:
        break;
    }
    return Qt::Unchecked;
}

TCheckBoxState StateOf(Qt::CheckState state)
{
    switch (state) {
    case Qt::Checked:
        return cbChecked;
    case Qt::PartiallyChecked:
        return cbGrayed;
    case Qt::Unchecked:
        break;
    }
    return cbUnchecked;
}

// A click (mouse or Space) asks the control for the next state instead of Qt's own cycle.
class TClickBox final : public QCheckBox {
public:
    explicit TClickBox(TCheckBox& box) : box_(box) { }

protected:
    void nextCheckState() override { box_.Click(); }

private:
    TCheckBox& box_;
};

class TQtCheckBoxPeer final : public TQtControlPeer {
public:
    explicit TQtCheckBoxPeer(TCheckBox& box)
        : TQtControlPeer(box, std::make_unique<TClickBox>(box)),
          box_(box)
    {
        Changed(TChange::State);
        // A change of state that did not come from the control (none is expected) is handed
        // to it, so that the control stays the one record of the state.
#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
        QObject::connect(
            &Box(), &QCheckBox::checkStateChanged, [this](Qt::CheckState state) { Shown(state); });
#else
        QObject::connect(&Box(), &QCheckBox::stateChanged,
            [this](int state) { Shown(static_cast<Qt::CheckState>(state)); });
#endif
    }

    void Changed(TChange what) override
    {
        switch (what) {
        case TChange::Caption:
            Box().setText(ToQString(box_.Caption()));
            break;
        case TChange::State: {
            updating_ = true;
            Box().setTristate(box_.AllowGrayed() || box_.State() == cbGrayed);
            Box().setCheckState(QtStateOf(box_.State()));
            updating_ = false;
            break;
        }
        default:
            TQtControlPeer::Changed(what);
            break;
        }
    }

private:
    QCheckBox& Box() const
    {
        return static_cast<QCheckBox&>(*Widget());
    }

    void Shown(Qt::CheckState state)
    {
        if (!updating_ && StateOf(state) != box_.State())
            box_.SetState(StateOf(state));
    }

    TCheckBox& box_;
    bool updating_ = false;
};

}  // namespace

std::unique_ptr<TControlPeer> CreatePeer(TCheckBox& box)
{
    return std::make_unique<TQtCheckBoxPeer>(box);
}
