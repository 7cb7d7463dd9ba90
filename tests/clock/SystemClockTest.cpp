#include <gtest/gtest.h>

#include <chrono>

#include "platform/clock/SystemClock.h"

namespace {

using namespace std::chrono_literals;

// The cheap reading trails the precise clock by at most the system's tick (4 ms on Linux,
// about 16 ms on Windows); a wrong epoch or unit would put it years away.
TEST(SystemClockTest, ReadsTheWallClockToWithinTheSystemsTick)
{
    for (int i = 0; i < 3; ++i) {
        const auto before = std::chrono::system_clock::now();
        const auto read = ReadSystemClock();
        const auto after = std::chrono::system_clock::now();
        EXPECT_GE(read, before - 100ms);
        EXPECT_LE(read, after + 100ms);
    }
}

}  // namespace
