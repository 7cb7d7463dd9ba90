// The locale's short date patterns as the window's date format.

#include <gtest/gtest.h>

#include <bitset>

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

// In a double-byte code page (932 here) the second byte of a character may be a pattern
// letter: the character stands for itself, in the pattern and in the format, quoted or not.
TEST(LocalePatternsTest, DoubleByteCharactersWhoseSecondByteIsALetterStandForThemselves)
{
    std::bitset<256> leadBytes;
    for (int lead = 0x81; lead <= 0x9F; ++lead)
        leadBytes.set(static_cast<size_t>(lead));
    for (int lead = 0xE0; lead <= 0xFC; ++lead)
        leadBytes.set(static_cast<size_t>(lead));
    // "\214y", "\224M" and "\203d" (0x8C 0x79, 0x94 0x4D, 0x83 0x64) end in y, M and d.
    const struct {
        const char* pattern;
        const char* format;
        const char* shown;  // 5 March 2024
    } cases[] = {
        {"yyyy\214yM\224Md\203d", "yyyy\214ym\224Md\203d", "2024\214y3\224M5\203d"},
        {"yyyy'\214y'M'\224M'd'\203d'", "yyyy'\214y'm'\224M'd'\203d'", "2024\214y3\224M5\203d"},
        {"d/M/yyyy\203", "d/m/yyyy\203", "5/3/2024\203"},  // a lead byte with nothing after it
    };
    for (const auto& c : cases) {
        const std::string format = ShortDateFormatOf(c.pattern, '/', leadBytes);
        EXPECT_EQ(format, c.format) << c.pattern;
        TRegionalSettings settings;
        settings.ShortDateFormat = format;
        settings.DateSeparator = '/';
        settings.LeadBytes = leadBytes;
        EXPECT_EQ(ShortDateText(settings, TMoment {2024, 3, 5, 0, 0, 0}), c.shown) << c.pattern;
    }
}

}  // namespace
