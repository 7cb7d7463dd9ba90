#include "ui/RowStamps.h"

const TRowStamp& TRowStamps::At(std::chrono::system_clock::time_point when)
{
    const int64_t second = std::chrono::floor<std::chrono::seconds>(when.time_since_epoch()).count();
    if (!valid_ || second != second_) {
        const TMoment moment = LocalMoment(when);
        stamp_.Date = ShortDateText(settings_, moment);
        stamp_.Time = LongTimeText(settings_, moment);
        second_ = second;
        valid_ = true;
    }
    return stamp_;
}
