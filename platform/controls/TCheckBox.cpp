#include "platform/controls/TCheckBox.h"

#include "platform/controls/HandlerDispatch.h"
#include "platform/controls/Texts.h"

namespace {

// Qt cycles a tristate box through all three states; here a click from grayed checks the box,
// and the grayed state is a stop only when it is allowed.
class StateBox final : public QCheckBox {
public:
    explicit StateBox(QWidget* parent) : QCheckBox(parent) { }
    bool allowGrayed = false;

protected:
    void nextCheckState() override
    {
        switch (checkState()) {
        case Qt::Unchecked:
            setCheckState(allowGrayed ? Qt::PartiallyChecked : Qt::Checked);
            break;
        case Qt::Checked:
            setCheckState(Qt::Unchecked);
            break;
        case Qt::PartiallyChecked:
            setCheckState(Qt::Checked);
            break;
        }
    }
};

}  // namespace

TCheckBox::TCheckBox(QWidget* parent)
    : TControl(new StateBox(parent)),
      box_(static_cast<QCheckBox*>(Handle()))
{
    QObject::connect(box_, &QCheckBox::stateChanged, [this](int) { DispatchEvent(OnClick, this); });
}

TCheckBoxState TCheckBox::State() const
{
    switch (box_->checkState()) {
    case Qt::Checked:
        return cbChecked;
    case Qt::PartiallyChecked:
        return cbGrayed;
    case Qt::Unchecked:
        break;
    }
    return cbUnchecked;
}

void TCheckBox::SetState(TCheckBoxState state)
{
    const bool allowGrayed = AllowGrayed();
    switch (state) {
    case cbUnchecked:
        box_->setCheckState(Qt::Unchecked);
        break;
    case cbChecked:
        box_->setCheckState(Qt::Checked);
        break;
    case cbGrayed:
        box_->setCheckState(Qt::PartiallyChecked);
        break;
    }
    box_->setTristate(allowGrayed || state == cbGrayed);
}

bool TCheckBox::AllowGrayed() const
{
    return static_cast<const StateBox*>(box_)->allowGrayed;
}

void TCheckBox::SetAllowGrayed(bool allow)
{
    static_cast<StateBox*>(box_)->allowGrayed = allow;
    box_->setTristate(allow || box_->checkState() == Qt::PartiallyChecked);
}

void TCheckBox::SetCaption(const std::string& caption)
{
    box_->setText(ToQString(caption));
}
