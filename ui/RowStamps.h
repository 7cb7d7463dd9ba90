#pragma once
// The date and time texts of a written row, from one reading of the clock. Rows written
// within the same clock second share the texts made for the first of them.

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/controls/DateTimeTexts.h"

struct TRowStamp {
    std::string Date;
    std::string Time;
};

class TRowStamps final {
public:
    explicit TRowStamps(const TRegionalSettings& settings) : settings_(settings) { }
    const TRowStamp& At(std::chrono::system_clock::time_point when);

private:
    const TRegionalSettings& settings_;
    bool valid_ = false;
    int64_t second_ = 0;
    TRowStamp stamp_;
};
