#pragma once
// The regional date and time settings of a Qt locale (ReadSystemRegionalSettings reads the
// system's).

#include <QLocale>

#include "platform/controls/DateTimeTexts.h"

TRegionalSettings RegionalSettingsOf(const QLocale& locale);
