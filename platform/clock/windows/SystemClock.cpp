// The wall clock at the system's timer tick: GetSystemTimeAsFileTime, the reading the
// system's own date and time functions take.

#include <windows.h>

#include <cstdint>

#include "platform/clock/SystemClock.h"

std::chrono::system_clock::time_point ReadSystemClock()
{
    FILETIME now {};
    GetSystemTimeAsFileTime(&now);
    // 100 ns steps since 1601-01-01; the clock's epoch is 1970-01-01, 11,644,473,600 s later.
    const uint64_t steps = uint64_t {now.dwHighDateTime} << 32 | now.dwLowDateTime;
    constexpr uint64_t kStepsTo1970 = 116'444'736'000'000'000ULL;
    using Steps = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
    const Steps sinceEpoch(static_cast<int64_t>(steps - kStepsTo1970));
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(sinceEpoch));
}
