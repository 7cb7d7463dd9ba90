#pragma once
// A push button.

#include <string>

#include "platform/controls/TControl.h"

class TButton final : public TControl {
public:
    explicit TButton(TForm* parent);

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    // The user's press (mouse, Space or Enter): raises OnClick.
    void Click();

    TNotifyEvent OnClick;

private:
    std::string caption_;
};
