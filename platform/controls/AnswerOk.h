#pragma once
// A warning box that answers OK at once and counts the warnings it was shown: for tests,
// tools and benches that run the window without a user.

#include <string>
#include <vector>

#include "platform/controls/MessageBox.h"

class TAnswerOk final : public TMessageBox {
public:
    TModalResult ShowWarning(const std::string& text) override
    {
        texts.push_back(text);
        return answer;
    }
    long Shown() const { return static_cast<long>(texts.size()); }

    TModalResult answer = mrOk;
    std::vector<std::string> texts;
};
