#pragma once
// A line of static text in a sunken border, of the size it was given (AutoSize off).

#include <QLabel>
#include <string>

#include "platform/controls/TControl.h"

class TStaticText final : public TControl {
public:
    explicit TStaticText(QWidget* parent);

    std::string Caption() const;
    void SetCaption(const std::string& caption);
    void SetSunken(bool sunken);
    QLabel* Label() const { return label_; }

private:
    QLabel* label_;
};
