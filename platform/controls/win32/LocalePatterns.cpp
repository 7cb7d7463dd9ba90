/*
 * Walks the pattern one character at a time, flipping a quoted flag at each apostrophe, collapsing
 * runs of date letters, dropping other unquoted letters and turning the separator into '/'.
 */
#include "platform/controls/win32/LocalePatterns.h"

#include <algorithm>

#include "platform/controls/win32/Wnd.h"

std::string ShortDateFormatOf(std::wstring_view pattern, char separator)
{
    std::string format;
    bool quoted = false;
    for (size_t i = 0; i < pattern.size();) {
        const wchar_t c = pattern[i];
        if (c == L'\'') {
            quoted = !quoted;
            format += '\'';
            ++i;
            continue;
        }
        // A run is measured whole before anything is written: with separator '.', "dd.MM.yyyy"
        // gives "dd/mm/yyyy" and "dddd" gives "dd".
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
        // The 0x80 test stops a wide character whose low byte equals the separator, such as U+012E
        // for '.', from becoming '/'.
        if (!quoted && static_cast<char>(c) == separator && c < 0x80)
            format += '/';
        else
            format += Narrow(std::wstring_view(&pattern[i], 1));
        ++i;
    }
    return format;
}
