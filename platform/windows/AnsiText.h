#pragma once
// UTF-16 texts of the system into the ANSI code page, the program's single bytes, where no
// character may be lost on the way.

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

// The text in the ANSI code page when each of its characters has a place there; nothing when
// one would become the code page's '?' or a look-alike (a "best fit": an accented letter for
// a plain one).
inline std::optional<std::string> AnsiTextExactly(std::wstring_view text)
{
    if (text.empty())
        return std::string();
    // UTF-8 as the ANSI code page (an option of Windows 10 1903 on) holds every character; it
    // takes neither the flag nor the question whether a default character was used.
    const bool utf8 = GetACP() == CP_UTF8;
    const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL lost = FALSE;
    BOOL* const lostAnswer = utf8 ? nullptr : &lost;
    const int size = static_cast<int>(text.size());
    const int length = WideCharToMultiByte(CP_ACP, flags, text.data(), size, nullptr, 0, nullptr, lostAnswer);
    if (length <= 0 || lost)
        return std::nullopt;
    std::string bytes(static_cast<size_t>(length), '\0');
    if (WideCharToMultiByte(CP_ACP, flags, text.data(), size, bytes.data(), length, nullptr, lostAnswer) !=
            length ||
        lost)
        return std::nullopt;
    return bytes;
}
