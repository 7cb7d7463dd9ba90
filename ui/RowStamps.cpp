/*
 * Remakes the stamp texts when At finds the cached second stale.
 */
#include "ui/RowStamps.h"

const TRowStamp& TRowStamps::Make(std::chrono::system_clock::time_point when)
{
    const TMoment moment = LocalMoment(when);
    stamp_.Date = ShortDateText(settings_, moment);
    stamp_.Time = LongTimeText(settings_, moment);
    // The floored second bounds which later readings At answers from these texts.
    secondStart_ = std::chrono::floor<std::chrono::seconds>(when);
    valid_ = true;
    return stamp_;
}
