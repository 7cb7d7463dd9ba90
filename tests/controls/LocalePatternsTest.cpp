// The locale's short date patterns as the window's date format.

#include <gtest/gtest.h>

#include "platform/controls/DateTimeTexts.h"

namespace {

TEST(LocalePatternsTest, ShortDatePatternsOfCommonLocalesFormatAsTheLocaleDoes)
{
    const struct {
        const char* pattern;
        char separator;
        const char* format;
        const char* shown;  // 5 March 2024
    } cases[] = {
        {"M/d/yyyy", '/', "m/d/yyyy", "3/5/2024"},  // en-US
        {"dd.MM.yyyy", '.', "dd/mm/yyyy", "05.03.2024"},  // de-DE
        {"dd/MM/yyyy", '/', "dd/mm/yyyy", "05/03/2024"},  // en-GB
        {"yyyy-MM-dd", '-', "yyyy/mm/dd", "2024-03-05"},  // sv-SE
        {"d. M. yyyy", '.', "d/ m/ yyyy", "5. 3. 2024"},  // cs-CZ
        {"dd-MMM-yy", '-', "dd/mm/yy", "05-03-24"},  // a month name shown as its number
        {"d 'de' M 'de' yyyy", '/', "d 'de' m 'de' yyyy", "5 de 3 de 2024"},  // quoted text kept
        {"gg yyyy/MM/dd", '/', " yyyy/mm/dd", " 2024/03/05"},  // the era left out
    };
    for (const auto& c : cases) {
        const std::string format = ShortDateFormatOf(c.pattern, c.separator);
        EXPECT_EQ(format, c.format) << c.format;
        TRegionalSettings settings;
        settings.ShortDateFormat = format;
        settings.DateSeparator = c.separator;
        EXPECT_EQ(ShortDateText(settings, TMoment {2024, 3, 5, 0, 0, 0}), c.shown) << c.format;
    }
}

}  // namespace
