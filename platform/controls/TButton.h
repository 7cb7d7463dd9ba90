#pragma once
// A push button.

#include <QPushButton>
#include <string>

#include "platform/controls/TControl.h"

class TButton final : public TControl {
public:
    explicit TButton(QWidget* parent);

    void SetCaption(const std::string& caption);
    QPushButton* Button() const { return button_; }

    TNotifyEvent OnClick;

private:
    QPushButton* button_;
};
