#pragma once
// A text that another program chose (a process's name, its program's path), made fit to show
// among texts of our own: every control character and every character that breaks the line
// or turns the direction of what follows is written out as <U+XXXX>, so that the text can
// neither begin a forged line nor make a path display reversed. The rest stays as it is,
// bytes that are not UTF-8 included (shown as replacement characters).

#include <cstdint>
#include <string>
#include <string_view>

inline bool IsInvisibleControl(uint32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F)  // C0, DEL, C1 (NEL breaks a line)
        || c == 0x061C  // Arabic letter mark
        || c == 0x200E || c == 0x200F  // left-to-right and right-to-left marks
        || c == 0x2028 || c == 0x2029  // line and paragraph separators
        || (c >= 0x202A && c <= 0x202E)  // embeddings, pop, overrides
        || (c >= 0x2066 && c <= 0x2069);  // isolates
}

inline std::string VisibleText(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string shown;
    shown.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto byte = [&](size_t at) { return static_cast<unsigned char>(text[at]); };
        const unsigned char lead = byte(i);
        // The code point of a well-formed sequence of up to three bytes (every character
        // escaped lies below U+10000); a lead byte alone otherwise.
        uint32_t c = lead;
        size_t length = 1;
        if (lead >= 0xC2 && lead <= 0xDF && i + 1 < text.size() && (byte(i + 1) & 0xC0) == 0x80) {
            c = ((lead & 0x1Fu) << 6) | (byte(i + 1) & 0x3Fu);
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF && i + 2 < text.size() && (byte(i + 1) & 0xC0) == 0x80 &&
            (byte(i + 2) & 0xC0) == 0x80) {
            c = ((lead & 0x0Fu) << 12) | ((byte(i + 1) & 0x3Fu) << 6) | (byte(i + 2) & 0x3Fu);
            length = c >= 0x800 ? 3 : 1;  // an overlong form is not the character
        }
        if (length == 1 && lead >= 0x80)
            c = 0xFFFD;  // not a character: left for the display to replace
        if (IsInvisibleControl(c)) {
            const char escaped[] = {'<', 'U', '+', kHex[(c >> 12) & 0xFu], kHex[(c >> 8) & 0xFu],
                kHex[(c >> 4) & 0xFu], kHex[c & 0xFu], '>'};
            shown.append(escaped, sizeof escaped);
        } else {
            shown.append(text.substr(i, length));
        }
        i += length;
    }
    return shown;
}
