#include "platform/controls/Peers.h"
#include "platform/controls/qt/RegionalSettings.h"

#include <QRegularExpression>
#include <algorithm>

#include "platform/controls/qt/Texts.h"

namespace {

bool IsPatternLetter(QChar c)
{
    return c.isLetter();
}

// Qt's pattern letters d, M, y become d, m, y; the first separator between fields becomes
// the date separator, and every occurrence of it the '/' placeholder. Quoted text stays.
void ReadDateFormat(const QString& pattern, TRegionalSettings& settings)
{
    std::string format;
    QChar separator;
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            continue;
        }
        if (quoted) {
            format += FromQString(QString(c));
            continue;
        }
        if (c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y')) {
            format += c == QLatin1Char('M') ? 'm' : static_cast<char>(c.toLatin1());
            continue;
        }
        if (IsPatternLetter(c))
            continue;  // weekday names, eras: not part of a numeric short date
        if (separator.isNull() && !c.isSpace())
            separator = c;
        if (c == separator)
            format += '/';
        else
            format += FromQString(QString(c));
    }
    // "ddd" and longer stand for names in Qt; a short date keeps the number.
    std::string cleaned;
    for (size_t i = 0; i < format.size();) {
        size_t run = 1;
        while (i + run < format.size() && format[i + run] == format[i])
            ++run;
        const bool field = format[i] == 'd' || format[i] == 'm';
        cleaned.append(field ? std::min<size_t>(run, 2) : run, format[i]);
        i += run;
    }
    settings.ShortDateFormat = cleaned;
    if (!separator.isNull() && separator.unicode() < 0x80)
        settings.DateSeparator = static_cast<char>(separator.toLatin1());
}

void ReadTimeFormat(const QString& pattern, TRegionalSettings& settings)
{
    const qsizetype hour = pattern.indexOf(QRegularExpression(QStringLiteral("[hH]")));
    const qsizetype marker = pattern.indexOf(QRegularExpression(QStringLiteral("[aA]")));
    settings.TwelveHour = marker >= 0;
    settings.AmPmBeforeTime = marker >= 0 && hour >= 0 && marker < hour;
    if (hour >= 0) {
        qsizetype end = hour;
        while (end < pattern.size() && pattern[end].toLower() == QLatin1Char('h'))
            ++end;
        settings.HourLeadingZero = end - hour >= 2;
        if (end < pattern.size() && pattern[end].unicode() < 0x80 && !pattern[end].isLetter())
            settings.TimeSeparator = static_cast<char>(pattern[end].toLatin1());
    }
}

}  // namespace

TRegionalSettings RegionalSettingsOf(const QLocale& locale)
{
    TRegionalSettings settings;
    ReadDateFormat(locale.dateFormat(QLocale::ShortFormat), settings);
    ReadTimeFormat(locale.timeFormat(QLocale::LongFormat), settings);
    settings.TimeAMString = FromQString(locale.amText());
    settings.TimePMString = FromQString(locale.pmText());
    return settings;
}

TRegionalSettings ReadSystemRegionalSettings()
{
    const QLocale system = QLocale::system();
    if (system.language() == QLocale::C) {
        // No regional settings chosen: the POSIX locale's numeric date and 24-hour time.
        return {"mm/dd/yy", '/', ':', false, true, "AM", "PM", false};
    }
    return RegionalSettingsOf(system);
}
