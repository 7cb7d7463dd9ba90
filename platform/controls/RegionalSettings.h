#pragma once
// The regional date and time settings of the user's locale, read once at start-up.
// Implemented by each toolkit's folder (qt/, win32/).

#include "platform/controls/DateTimeTexts.h"

TRegionalSettings ReadSystemRegionalSettings();
