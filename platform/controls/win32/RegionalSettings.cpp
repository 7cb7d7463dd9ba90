// The user's regional date and time settings, from the locale's own values.

#include <windows.h>

#include <string>

#include "platform/controls/Peers.h"
#include "platform/controls/win32/Wnd.h"

namespace {

std::wstring LocaleText(LCTYPE type)
{
    wchar_t buffer[128] = {};
    const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, buffer, 128);
    return length > 0 ? std::wstring(buffer, static_cast<size_t>(length - 1)) : std::wstring();
}

// A single ASCII character of the locale, or the fallback.
char LocaleChar(LCTYPE type, char fallback)
{
    const std::wstring text = LocaleText(type);
    return text.size() == 1 && text[0] < 0x80 ? static_cast<char>(text[0]) : fallback;
}

// The locale's pattern letters d, M, y become d, m, y (at most two d or m: longer runs name
// the day or month, which a numeric short date does not show); the date separator becomes the
// '/' placeholder; quoted text stays as it is.
std::string DateFormat(const std::wstring& pattern, char separator)
{
    std::string format;
    bool quoted = false;
    for (size_t i = 0; i < pattern.size();) {
        const wchar_t c = pattern[i];
        if (c == L'\'') {
            quoted = !quoted;
            ++i;
            continue;
        }
        if (!quoted && (c == L'd' || c == L'M' || c == L'y')) {
            size_t run = 1;
            while (i + run < pattern.size() && pattern[i + run] == c)
                ++run;
            const char letter = c == L'M' ? 'm' : static_cast<char>(c);
            const size_t shown = letter == 'y' ? run : std::min<size_t>(run, 2);
            format.append(shown, letter);
            i += run;
            continue;
        }
        if (!quoted && ((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'))) {
            ++i;  // eras and the like
            continue;
        }
        if (!quoted && static_cast<char>(c) == separator && c < 0x80)
            format += '/';
        else
            format += Narrow(std::wstring_view(&pattern[i], 1));
        ++i;
    }
    return format;
}

}  // namespace

TRegionalSettings ReadSystemRegionalSettings()
{
    TRegionalSettings settings;
    settings.DateSeparator = LocaleChar(LOCALE_SDATE, settings.DateSeparator);
    settings.TimeSeparator = LocaleChar(LOCALE_STIME, settings.TimeSeparator);
    const std::wstring pattern = LocaleText(LOCALE_SSHORTDATE);
    if (!pattern.empty())
        settings.ShortDateFormat = DateFormat(pattern, settings.DateSeparator);
    settings.TwelveHour = LocaleText(LOCALE_ITIME) == L"0";
    settings.HourLeadingZero = LocaleText(LOCALE_ITLZERO) == L"1";
    settings.AmPmBeforeTime = LocaleText(LOCALE_ITIMEMARKPOSN) == L"1";
    settings.TimeAMString = Narrow(LocaleText(LOCALE_S1159));
    settings.TimePMString = Narrow(LocaleText(LOCALE_S2359));
    return settings;
}
