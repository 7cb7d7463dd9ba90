#pragma once
// A check box with three states. OnClick is raised on every change of State, by the user or
// by the program. Without AllowGrayed a click alternates between checked and unchecked.

#include <QCheckBox>
#include <string>

#include "platform/controls/TControl.h"

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

class TCheckBox final : public TControl {
public:
    explicit TCheckBox(QWidget* parent);

    TCheckBoxState State() const;
    void SetState(TCheckBoxState state);
    bool Checked() const { return State() == cbChecked; }
    void SetChecked(bool checked) { SetState(checked ? cbChecked : cbUnchecked); }
    bool AllowGrayed() const;
    void SetAllowGrayed(bool allow);
    void SetCaption(const std::string& caption);
    QCheckBox* Box() const { return box_; }

    TNotifyEvent OnClick;

private:
    QCheckBox* box_;
};
