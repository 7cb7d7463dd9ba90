// The user's regional date and time settings, from the locale's own values.

#include <windows.h>

#include <optional>
#include <string>

#include "platform/controls/RegionalSettings.h"
#include "platform/windows/AnsiText.h"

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

// The lead bytes of the ANSI code page where it is a double-byte one.
std::bitset<256> AnsiLeadBytes()
{
    std::bitset<256> leadBytes;
    CPINFO info {};
    if (!GetCPInfo(CP_ACP, &info) || info.MaxCharSize != 2)
        return leadBytes;
    for (size_t i = 0; i + 1 < MAX_LEADBYTES && info.LeadByte[i] != 0; i += 2) {
        for (unsigned byte = info.LeadByte[i]; byte <= info.LeadByte[i + 1]; ++byte)
            leadBytes.set(byte);
    }
    return leadBytes;
}

}  // namespace

// Texts of a format that the ANSI code page cannot hold (a Korean or Greek format on Western
// Windows) would show as "?": the default settings' pattern and markers take their place.
TRegionalSettings ReadSystemRegionalSettings()
{
    TRegionalSettings settings;
    settings.LeadBytes = AnsiLeadBytes();
    settings.DateSeparator = LocaleChar(LOCALE_SDATE, settings.DateSeparator);
    settings.TimeSeparator = LocaleChar(LOCALE_STIME, settings.TimeSeparator);
    const std::wstring pattern = LocaleText(LOCALE_SSHORTDATE);
    if (const std::optional<std::string> narrow = AnsiTextExactly(pattern); narrow && !narrow->empty())
        settings.ShortDateFormat = ShortDateFormatOf(*narrow, settings.DateSeparator, settings.LeadBytes);
    settings.TwelveHour = LocaleText(LOCALE_ITIME) == L"0";
    settings.HourLeadingZero = LocaleText(LOCALE_ITLZERO) == L"1";
    settings.AmPmBeforeTime = LocaleText(LOCALE_ITIMEMARKPOSN) == L"1";
    const std::optional<std::string> am = AnsiTextExactly(LocaleText(LOCALE_S1159));
    const std::optional<std::string> pm = AnsiTextExactly(LocaleText(LOCALE_S2359));
    if (am && pm) {
        settings.TimeAMString = *am;
        settings.TimePMString = *pm;
    }
    return settings;
}
