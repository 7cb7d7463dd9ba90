#pragma once
// The date and time texts of a written row, from one reading of the clock. Rows written
// within the same clock second share the texts made for the first of them.

#include <chrono>
#include <string>

#include "platform/controls/DateTimeTexts.h"

struct TRowStamp {
    std::string Date;
    std::string Time;
};

class TRowStamps final {
public:
    explicit TRowStamps(const TRegionalSettings& settings) : settings_(settings) { }
    const TRowStamp& At(std::chrono::system_clock::time_point when)
    {
        // Two comparisons for the rows of the same second, the usual case.
        if (valid_ && when >= secondStart_ && when - secondStart_ < std::chrono::seconds(1))
            return stamp_;
        return Make(when);
    }

private:
    const TRowStamp& Make(std::chrono::system_clock::time_point when);

    const TRegionalSettings& settings_;
    bool valid_ = false;
    // The clock second the texts were made for: [secondStart_, secondStart_ + 1 s).
    std::chrono::system_clock::time_point secondStart_;
    TRowStamp stamp_;
};
