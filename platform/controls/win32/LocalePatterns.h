#pragma once
// The locale's short date pattern (LOCALE_SSHORTDATE) as the pattern of TRegionalSettings.

#include <string>
#include <string_view>

// The locale's letters d, M, y become d, m, y (at most two d or m: longer runs name the day
// or month, which a numeric short date does not show); the date separator becomes the '/'
// placeholder; quoted text stays quoted; other letters (eras) are left out.
std::string ShortDateFormatOf(std::wstring_view pattern, char separator);
