#pragma once
// Regional date and time texts: a settings value read once at start-up, and pure
// formatting functions of settings and moment.

#include <bitset>
#include <chrono>
#include <string>
#include <string_view>

struct TRegionalSettings {
    // d, dd: day; m, mm: month; y, yy: two-digit year, yyyy: full year; '/' stands for
    // DateSeparator; text in single or double quotes and any other character stand for
    // themselves.
    std::string ShortDateFormat = "dd/mm/yyyy";
    char DateSeparator = '.';
    char TimeSeparator = ':';
    bool TwelveHour = false;
    bool HourLeadingZero = true;
    std::string TimeAMString = "AM";
    std::string TimePMString = "PM";
    bool AmPmBeforeTime = false;
    // The lead bytes of the texts' double-byte code page, if theirs is one (Windows' ANSI code
    // page in East Asia): each starts a character of two bytes, whose second byte may look
    // like a pattern letter. Empty for single-byte texts and UTF-8.
    std::bitset<256> LeadBytes {};
};

// A local date and time, broken down.
struct TMoment {
    int Year = 0;
    int Month = 1;
    int Day = 1;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
};

// A locale's short date pattern (letters d, M, y) as ShortDateFormat: d, M, y become d, m, y
// (at most two d or m: longer runs name the day or month, which a numeric short date does not
// show); the date separator becomes the '/' placeholder; quoted text stays quoted; other
// letters (eras, weekdays) are left out. A character of two bytes (a lead byte of
// `leadBytes` and the byte after it) stands for itself.
std::string ShortDateFormatOf(
    std::string_view pattern, char separator, const std::bitset<256>& leadBytes = {});

std::string ShortDateText(const TRegionalSettings& settings, const TMoment& moment);
std::string LongTimeText(const TRegionalSettings& settings, const TMoment& moment);
// Date, blank and time; the time is left out when hours, minutes and seconds are all zero.
std::string DateTimeText(const TRegionalSettings& settings, const TMoment& moment);

TMoment LocalMoment(std::chrono::system_clock::time_point when);
