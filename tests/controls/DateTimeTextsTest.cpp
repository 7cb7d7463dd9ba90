/*
 * Checks the short date, long time and combined date-time texts for three regional settings and
 * one built inline. Each case gives a moment and its three expected texts.
 */
#include <gtest/gtest.h>

#include "platform/controls/DateTimeTexts.h"

namespace {

TRegionalSettings German()
{
    // The '/' in the format stands for the date separator, so with '.' this gives 05.03.2024.
    return {"dd/mm/yyyy", '.', ':', false, true, "", "", false};
}

TRegionalSettings American()
{
    // Single m and d print without a leading zero, and yy keeps the last two digits: 2003-01-02
    // becomes 1/2/03.
    return {"m/d/yy", '/', ':', true, false, "AM", "PM", false};
}

TRegionalSettings Korean()
{
    return {"yyyy/mm/dd", '-', ':', true, true, "AM", "PM", true};
}

struct Case {
    TRegionalSettings settings;
    TMoment moment;
    const char* date;
    const char* time;
    const char* dateTime;
};

TEST(DateTimeTextsTest, FollowTheRegionalSettings)
{
    const Case cases[] = {
        {German(), {2024, 3, 5, 14, 7, 9}, "05.03.2024", "14:07:09", "05.03.2024 14:07:09"},
        {German(), {2024, 3, 5, 0, 0, 1}, "05.03.2024", "00:00:01", "05.03.2024 00:00:01"},
        {German(), {2024, 3, 5, 0, 0, 0}, "05.03.2024", "00:00:00", "05.03.2024"},
        {American(), {2003, 11, 30, 0, 5, 0}, "11/30/03", "12:05:00 AM", "11/30/03 12:05:00 AM"},
        {American(), {2003, 1, 2, 9, 5, 3}, "1/2/03", "9:05:03 AM", "1/2/03 9:05:03 AM"},
        {American(), {2003, 1, 2, 12, 0, 0}, "1/2/03", "12:00:00 PM", "1/2/03 12:00:00 PM"},
        {American(), {2003, 1, 2, 23, 59, 59}, "1/2/03", "11:59:59 PM", "1/2/03 11:59:59 PM"},
        {Korean(), {2024, 12, 31, 13, 0, 0}, "2024-12-31", "PM 01:00:00", "2024-12-31 PM 01:00:00"},
        {{"dd/mm/yyyy", '.', ':', true, true, "", "", false}, {2024, 1, 1, 15, 0, 0}, "01.01.2024",
            "03:00:00", "01.01.2024 03:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dateTime);
        EXPECT_EQ(ShortDateText(c.settings, c.moment), c.date);
        EXPECT_EQ(LongTimeText(c.settings, c.moment), c.time);
        // At exactly midnight the combined text is the date alone, as the third German case shows,
        // while 00:00:01 keeps its time.
        EXPECT_EQ(DateTimeText(c.settings, c.moment), c.dateTime);
    }
}

}  // namespace
