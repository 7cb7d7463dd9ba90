#pragma once
// The user settings that tests here change in the Wine prefix every test shares (the regional
// formats, the DPI). A test that changes them holds a TChangedSettings while it does: a
// marker in the prefix naming its process. A run killed before it put them back (ctest's
// SIGKILL runs no destructor) leaves its marker, and the next start of this program, seeing
// the marker's process gone, puts the settings back to the prefix's own before any test.
// Under Wine only: on Windows they are the user's own, and only a test's own restoring
// touches them.

#include <windows.h>

class TChangedSettings final {
public:
    TChangedSettings();
    ~TChangedSettings();
    TChangedSettings(const TChangedSettings&) = delete;
    TChangedSettings& operator=(const TChangedSettings&) = delete;
};
