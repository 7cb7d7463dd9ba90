/*
 * Checks that regional settings read from a Qt locale format one fixed moment as that locale
 * writes it. German uses dots and a two-digit year, US English puts the month first with a 12-hour
 * clock, and UK English puts the day first with a four-digit year.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include "platform/controls/DateTimeTexts.h"
#include "platform/controls/qt/RegionalSettings.h"

namespace {

TEST(RegionalSettingsTest, SettingsAreReadFromALocale)
{
    struct LocaleCase {
        QLocale::Language language;
        QLocale::Territory territory;
        const char* dateTime;  // of 2024-03-05 14:07:09
    };
    const LocaleCase cases[] = {
        {QLocale::German, QLocale::Germany, "05.03.24 14:07:09"},
        {QLocale::English, QLocale::UnitedStates, "3/5/24 2:07:09 PM"},
        {QLocale::English, QLocale::UnitedKingdom, "05/03/2024 14:07:09"},
    };
    for (const LocaleCase& c : cases) {
        // Each case builds its settings from language and territory alone, so the system locale
        // does not enter into it.
        const TRegionalSettings settings = RegionalSettingsOf(QLocale(c.language, c.territory));
        EXPECT_EQ(DateTimeText(settings, {2024, 3, 5, 14, 7, 9}), c.dateTime);
    }
}

}  // namespace
