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

}  // namespace

TRegionalSettings ReadSystemRegionalSettings()
{
    TRegionalSettings settings;
    settings.DateSeparator = LocaleChar(LOCALE_SDATE, settings.DateSeparator);
    settings.TimeSeparator = LocaleChar(LOCALE_STIME, settings.TimeSeparator);
    const std::wstring pattern = LocaleText(LOCALE_SSHORTDATE);
    if (!pattern.empty())
        settings.ShortDateFormat = ShortDateFormatOf(Narrow(pattern), settings.DateSeparator);
    settings.TwelveHour = LocaleText(LOCALE_ITIME) == L"0";
    settings.HourLeadingZero = LocaleText(LOCALE_ITLZERO) == L"1";
    settings.AmPmBeforeTime = LocaleText(LOCALE_ITIMEMARKPOSN) == L"1";
    settings.TimeAMString = Narrow(LocaleText(LOCALE_S1159));
    settings.TimePMString = Narrow(LocaleText(LOCALE_S2359));
    return settings;
}
