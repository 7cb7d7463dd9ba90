/*
 * Derives date and time settings from a Qt locale's patterns. The short date pattern gives the
 * separator and the short date format. The long time pattern gives 12-hour use, the marker's
 * place, the hour's leading zero and the time separator. Fields a pattern does not show keep
 * TRegionalSettings' defaults.
 */
#include "platform/controls/qt/RegionalSettings.h"

#include <QRegularExpression>
#include <algorithm>

#include "platform/controls/RegionalSettings.h"
#include "platform/controls/qt/Texts.h"

namespace {

// The date separator: the first character between fields that is neither a pattern letter
// nor a blank, outside quoted text.
QChar DateSeparatorOf(const QString& pattern)
{
    // Each quote flips the state, so quoted text such as 'de' is skipped.
    bool quoted = false;
    for (const QChar c : pattern) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && !c.isLetter() && !c.isSpace())
            return c;
    }
    return {};
}

void ReadDateFormat(const QString& pattern, TRegionalSettings& settings)
{
    const QChar separator = DateSeparatorOf(pattern);
    // Only an ASCII separator fits the char: "dd.MM.yy" gives '.'. Otherwise the default stays.
    if (!separator.isNull() && separator.unicode() < 0x80)
        settings.DateSeparator = static_cast<char>(separator.toLatin1());
    settings.ShortDateFormat = ShortDateFormatOf(FromQString(pattern), settings.DateSeparator);
}

void ReadTimeFormat(const QString& pattern, TRegionalSettings& settings)
{
    const qsizetype hour = pattern.indexOf(QRegularExpression(QStringLiteral("[hH]")));
    const qsizetype marker = pattern.indexOf(QRegularExpression(QStringLiteral("[aA]")));
    settings.TwelveHour = marker >= 0;
    // For "AP h:mm", the marker at 0 comes before the hour at 3, so this is true.
    settings.AmPmBeforeTime = marker >= 0 && hour >= 0 && marker < hour;
    if (hour >= 0) {
        qsizetype end = hour;
        // Counts the run of h or H. "hh:mm:ss" ends at 2, which gives a leading zero and ':' as
        // the separator.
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
