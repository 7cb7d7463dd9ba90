/*
 * Turns a moment into regional date and time texts. ShortDateFormatOf rewrites a locale's date
 * pattern into the short date format that ShortDateText expands, so the two agree on the letters
 * d, m and y and on '/' standing for the separator. LongTimeText builds the time with twelve-hour
 * handling, DateTimeText joins date and time, and LocalMoment gives the local calendar fields of a
 * clock reading. Double-byte characters, recognised by their lead bytes, pass through whole.
 */
#include "platform/controls/DateTimeTexts.h"

#include <algorithm>

#include <cctype>
#include <ctime>

namespace {

// Pads with zeros on the left up to minDigits but never cuts: 7 with 2 gives "07", and 2024 with 2
// gives "2024".
void AppendNumber(std::string& out, int value, int minDigits)
{
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < minDigits)
        out.append(static_cast<size_t>(minDigits) - digits.size(), '0');
    out += digits;
}

// The bytes of the character at `i`: two for a lead byte with a byte after it, else one.
size_t CharLength(std::string_view text, size_t i, const std::bitset<256>& leadBytes)
{
    return leadBytes.test(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
}

}  // namespace

// With separator '.', "dd.MM.yyyy" gives "dd/mm/yyyy", and "dddd" would shrink to "dd".
std::string ShortDateFormatOf(std::string_view pattern, char separator, const std::bitset<256>& leadBytes)
{
    std::string format;
    bool quoted = false;
    for (size_t i = 0; i < pattern.size();) {
        const char c = pattern[i];
        if (const size_t length = CharLength(pattern, i, leadBytes); length > 1) {
            format.append(pattern, i, length);
            i += length;
            continue;
        }
        if (c == '\'') {
            quoted = !quoted;
            format += c;
            ++i;
            continue;
        }
        // Day and month runs are capped at two letters, year runs are kept whole, and M is lowered
        // to m as ShortDateText reads it.
        if (!quoted && (c == 'd' || c == 'M' || c == 'y')) {
            size_t run = 1;
            while (i + run < pattern.size() && pattern[i + run] == c)
                ++run;
            const char letter = c == 'M' ? 'm' : c;
            format.append(letter == 'y' ? run : std::min<size_t>(run, 2), letter);
            i += run;
            continue;
        }
        // Other unquoted letters are dropped; quoted text and non-letters are kept, with the
        // separator turned into '/'.
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (quoted || !letter)
            format += !quoted && c == separator ? '/' : c;
        ++i;
    }
    return format;
}

std::string ShortDateText(const TRegionalSettings& settings, const TMoment& moment)
{
    const std::string& format = settings.ShortDateFormat;
    std::string out;
    for (size_t i = 0; i < format.size();) {
        if (const size_t length = CharLength(format, i, settings.LeadBytes); length > 1) {
            out.append(format, i, length);
            i += length;
            continue;
        }
        if (format[i] == '\'' || format[i] == '"') {
            // Quoted text stands for itself, letters included, up to the same quote.
            const char quote = format[i];
            // An unclosed quote runs to the end of the format; i then passes the end and the loop
            // stops.
            size_t end = i + 1;
            while (end < format.size() && format[end] != quote)
                end += CharLength(format, end, settings.LeadBytes);
            end = std::min(end, format.size());
            out.append(format, i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        // Letters match without regard to case, so "D" and "d" are the same field.
        const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(format[i])));
        if (letter != 'd' && letter != 'm' && letter != 'y') {
            out += format[i] == '/' ? settings.DateSeparator : format[i];
            ++i;
            continue;
        }
        size_t run = 1;
        while (i + run < format.size() && std::tolower(static_cast<unsigned char>(format[i + run])) == letter)
            ++run;
        i += run;
        switch (letter) {
        case 'd':
            AppendNumber(out, moment.Day, run >= 2 ? 2 : 1);
            break;
        case 'm':
            AppendNumber(out, moment.Month, run >= 2 ? 2 : 1);
            break;
        default:
            // "y" or "yy" gives the year's last two digits (2024 gives "24"); three or more
            // letters give four digits.
            if (run <= 2)
                AppendNumber(out, moment.Year % 100, 2);
            else
                AppendNumber(out, moment.Year, 4);
            break;
        }
    }
    return out;
}

std::string LongTimeText(const TRegionalSettings& settings, const TMoment& moment)
{
    int hour = moment.Hour;
    // On a twelve-hour clock 0 becomes 12 and 13 becomes 1: 13:05:09 with ':' and marker "PM"
    // gives "1:05:09 PM".
    if (settings.TwelveHour) {
        hour %= 12;
        if (hour == 0)
            hour = 12;
    }
    std::string time;
    AppendNumber(time, hour, settings.HourLeadingZero ? 2 : 1);
    time += settings.TimeSeparator;
    AppendNumber(time, moment.Minute, 2);
    time += settings.TimeSeparator;
    AppendNumber(time, moment.Second, 2);
    if (!settings.TwelveHour)
        return time;
    // Hours below 12 take the AM string; an empty marker adds nothing, not even the blank.
    const std::string& marker = moment.Hour < 12 ? settings.TimeAMString : settings.TimePMString;
    if (marker.empty())
        return time;
    return settings.AmPmBeforeTime ? marker + ' ' + time : time + ' ' + marker;
}

std::string DateTimeText(const TRegionalSettings& settings, const TMoment& moment)
{
    std::string text = ShortDateText(settings, moment);
    // Exactly midnight shows the date alone.
    if (moment.Hour != 0 || moment.Minute != 0 || moment.Second != 0)
        text += ' ' + LongTimeText(settings, moment);
    return text;
}

TMoment LocalMoment(std::chrono::system_clock::time_point when)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local {};
#ifdef _WIN32
    localtime_s(&local, &seconds);
#else
    localtime_r(&seconds, &local);
#endif
    // tm_year counts from 1900 and tm_mon from 0, hence the two additions.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}
