#pragma once
// The system's wall clock. Implemented by each platform's folder (linux/, windows/); a program
// links the one of its platform through the target system_clock.

#include <chrono>

// The wall clock as the system keeps it from tick to tick (a few milliseconds' steps), the
// cheap reading: the window reads it for every row it writes, and shows whole seconds.
std::chrono::system_clock::time_point ReadSystemClock();
