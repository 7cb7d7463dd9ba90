#pragma once
// A text label. With AutoSize on (the default) it takes the size of its text, from its
// top-left corner; the peer measures the text and tells the size back.

#include <string>

#include "platform/controls/TControl.h"

class TLabel final : public TControl {
public:
    explicit TLabel(TForm* parent);

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);
    // The size of the caption in the label's font, measured by the peer: taken as the
    // label's size when AutoSize is on.
    void TextMeasured(int width, int height);

private:
    std::string caption_;
    bool autoSize_ = true;
};
