// The wall clock at the kernel's tick: CLOCK_REALTIME_COARSE reads the time the kernel last
// stored, without the clock source's arithmetic that a precise reading costs (about 25 ns
// against 5 here, once per written row).

#include <time.h>

#include "platform/clock/SystemClock.h"

std::chrono::system_clock::time_point ReadSystemClock()
{
    timespec now;  // filled by the call, read only when it succeeds
    if (clock_gettime(CLOCK_REALTIME_COARSE, &now) != 0)
        return std::chrono::system_clock::now();
    const auto sinceEpoch = std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(sinceEpoch));
}
