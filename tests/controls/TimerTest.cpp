#include <gtest/gtest.h>

#include <QTest>

#include "platform/controls/TTimer.h"

namespace {

TEST(TimerTest, CountsOnlyWhenEnabledWithAHandler)
{
    TTimer timer;
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 1000);
    EXPECT_FALSE(timer.Counting());
    timer.SetOnTimer([](TObject*) {});
    EXPECT_TRUE(timer.Counting());
    timer.SetEnabled(false);
    EXPECT_FALSE(timer.Counting());
}

TEST(TimerTest, AssigningTheCurrentValueDoesNotRestartTheInterval)
{
    TTimer timer;
    timer.SetOnTimer([](TObject*) {});
    QTest::qWait(300);
    const int remaining = timer.RemainingTime();
    ASSERT_LT(remaining, 900);
    timer.SetEnabled(true);
    timer.SetInterval(1000);
    EXPECT_LE(timer.RemainingTime(), remaining);
}

TEST(TimerTest, SwitchingOnStartsAFullInterval)
{
    TTimer timer;
    timer.SetOnTimer([](TObject*) {});
    QTest::qWait(300);
    timer.SetEnabled(false);
    timer.SetEnabled(true);
    EXPECT_GT(timer.RemainingTime(), 900);
}

TEST(TimerTest, TicksRaiseOnTimerWithTheTimerAsSender)
{
    TTimer timer;
    timer.SetInterval(10);
    TObject* sender = nullptr;
    int ticks = 0;
    timer.SetOnTimer([&](TObject* s) {
        sender = s;
        ++ticks;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 2; }, 2000));
    EXPECT_EQ(sender, &timer);
}

}  // namespace
