#pragma once
// Reads the regional date and time settings from the system locale (once, at start-up).

#include <QLocale>

#include "platform/controls/DateTimeTexts.h"

TRegionalSettings ReadSystemRegionalSettings();
// The same, from a given locale's short date and long time formats.
TRegionalSettings RegionalSettingsOf(const QLocale& locale);
