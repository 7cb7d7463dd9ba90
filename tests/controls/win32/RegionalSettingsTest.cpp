// The regional texts are single bytes of the ANSI code page. Where the user's format has texts
// that the code page cannot hold (a Korean or Greek format on Western Windows), the default
// settings' markers and pattern take their place: never a "?". The user's format is set as
// the control panel sets it (SetLocaleInfoW) and put back after; under Wine a run killed
// before that leaves nothing for the next (PrefixSettings.h).

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/controls/RegionalSettings.h"
#include "platform/windows/AnsiText.h"
#include "tests/controls/win32/PrefixSettings.h"

namespace {

std::wstring UserFormat(LCTYPE type)
{
    wchar_t buffer[128] = {};
    const int length = GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buffer, 128);
    return length > 0 ? std::wstring(buffer, static_cast<size_t>(length - 1)) : std::wstring();
}

class TUserFormat final {
public:
    TUserFormat(LCTYPE type, const wchar_t* value) : type_(type), old_(UserFormat(type))
    {
        EXPECT_TRUE(SetLocaleInfoW(LOCALE_USER_DEFAULT, type_, value)) << GetLastError();
        EXPECT_EQ(UserFormat(type_), value);
    }
    ~TUserFormat()
    {
        EXPECT_TRUE(SetLocaleInfoW(LOCALE_USER_DEFAULT, type_, old_.c_str())) << GetLastError();
    }
    TUserFormat(const TUserFormat&) = delete;
    TUserFormat& operator=(const TUserFormat&) = delete;

private:
    LCTYPE type_;
    std::wstring old_;
};

// Korean and Greek letters have no place in the Western code pages.
bool AnsiHoldsKoreanOrGreek()
{
    return GetACP() == CP_UTF8 || GetACP() == 949 || GetACP() == 1253;
}

TEST(RegionalSettingsTest, TextsTheCodePageCannotHoldGiveTheDefaultSettings)
{
    if (AnsiHoldsKoreanOrGreek())
        GTEST_SKIP() << "code page " << GetACP() << " holds the test's letters";
    const TRegionalSettings defaults;
    const struct {
        const wchar_t* am;
        const wchar_t* pm;
        const wchar_t* pattern;
        const char* shownAm;
        const char* shownPm;
        const char* format;
    } cases[] = {
        {L"\uC624\uC804", L"\uC624\uD6C4", L"yyyy-MM-dd", "AM", "PM", "yyyy-mm-dd"},  // Korean markers
        {L"\u03C0\u03BC", L"\u03BC\u03BC", L"d/M/yyyy", "AM", "PM", "d/m/yyyy"},  // Greek markers
        {L"vorm.", L"nachm.", L"yyyy'\uB144' M'\uC6D4' d'\uC77C'", "vorm.", "nachm.",
            defaults.ShortDateFormat.c_str()},  // a Korean pattern
        {L"a.m.", L"\u03BC\u03BC", L"dd.MM.yyyy", "AM", "PM", "dd.mm.yyyy"},  // both markers go together
    };
    const TChangedSettings changed;
    // Setting the pattern may set the date separator too: it is put back as well.
    const TUserFormat separator(LOCALE_SDATE, UserFormat(LOCALE_SDATE).c_str());
    for (const auto& c : cases) {
        const TUserFormat am(LOCALE_S1159, c.am);
        const TUserFormat pm(LOCALE_S2359, c.pm);
        const TUserFormat pattern(LOCALE_SSHORTDATE, c.pattern);
        const TRegionalSettings settings = ReadSystemRegionalSettings();
        EXPECT_EQ(settings.TimeAMString, c.shownAm) << c.format;
        EXPECT_EQ(settings.TimePMString, c.shownPm) << c.format;
        // The separator is the locale's: the format is compared with it written as '/'.
        std::string format = settings.ShortDateFormat;
        for (char& ch : format) {
            if (ch == '/')
                ch = settings.DateSeparator;
        }
        std::string expected = c.format;
        for (char& ch : expected) {
            if (ch == '/')
                ch = settings.DateSeparator;
        }
        EXPECT_EQ(format, expected) << c.format;
    }
}

TEST(RegionalSettingsTest, AnsiTextExactlyRefusesWhatTheCodePageWouldTurnIntoQuestionMarks)
{
    EXPECT_EQ(AnsiTextExactly(L"12:05 PM"), "12:05 PM");
    EXPECT_EQ(AnsiTextExactly(L""), "");
    // A snowman has a place in no ANSI code page but UTF-8.
    if (GetACP() == CP_UTF8) {
        EXPECT_EQ(AnsiTextExactly(L"\u2603"), "\xE2\x98\x83");
    } else {
        EXPECT_EQ(AnsiTextExactly(L"a\u2603"), std::nullopt);
    }
    // Nor a look-alike: a best fit (a plain letter for an accented one) counts as lost.
    if (GetACP() == 1252) {
        EXPECT_EQ(AnsiTextExactly(L"\u0100"), std::nullopt);  // A with macron: "A" by best fit
    }
}

}  // namespace
