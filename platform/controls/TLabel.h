#pragma once
// A text label. With AutoSize on (the default) it takes the size of its text, from its
// top-left corner.

#include <QLabel>
#include <string>

#include "platform/controls/TControl.h"

class TLabel final : public TControl {
public:
    explicit TLabel(QWidget* parent);

    std::string Caption() const;
    void SetCaption(const std::string& caption);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);
    QLabel* Label() const { return label_; }

private:
    void Fit();

    QLabel* label_;
    bool autoSize_ = true;
};
