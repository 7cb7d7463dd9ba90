#pragma once
// A line of static text of the size it was given (AutoSize off), in a sunken border when
// BorderStyle is sbsSunken. It takes no keyboard focus.

#include <string>

#include "platform/controls/TControl.h"

enum TStaticBorderStyle { sbsNone, sbsSingle, sbsSunken };

class TStaticText final : public TControl {
public:
    explicit TStaticText(TForm* parent);

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    TStaticBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TStaticBorderStyle style);

private:
    std::string caption_;
    TStaticBorderStyle borderStyle_ = sbsNone;
};
