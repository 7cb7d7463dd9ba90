#pragma once
// A check box with three states. OnClick is raised on every change of State, by the user or
// by the program. Without AllowGrayed a click alternates between checked and unchecked.

#include <string>

#include "platform/controls/TControl.h"

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

class TCheckBox final : public TControl {
public:
    explicit TCheckBox(TForm* parent);

    TCheckBoxState State() const { return state_; }
    void SetState(TCheckBoxState state);
    bool Checked() const { return state_ == cbChecked; }
    void SetChecked(bool checked) { SetState(checked ? cbChecked : cbUnchecked); }
    bool AllowGrayed() const { return allowGrayed_; }
    void SetAllowGrayed(bool allow);
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);

    // The user's click (mouse or Space): the next state, grayed only when allowed.
    void Click();

    TNotifyEvent OnClick;

private:
    TCheckBoxState state_ = cbUnchecked;
    bool allowGrayed_ = false;
    std::string caption_;
};
