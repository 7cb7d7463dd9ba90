/*
 * Checks when the timer counts down: it must be enabled, have a positive interval and have a bound
 * OnTimer. Assigning a property its current value leaves a running countdown alone, while a real
 * change starts a full interval. Ticks call OnTimer with the timer as sender. The last two tests
 * depend on the event loop running inside WaitMs and WaitFor.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/controls/TTimer.h"
#include "tests/support/ControlsTestMain.h"

namespace {

TEST(TimerTest, CountsOnlyWhenEnabledWithAPositiveIntervalAndAHandler)
{
    TTimer fresh;
    // A new timer is enabled with an interval of 1000 ms, yet it does not count until it has a
    // handler.
    EXPECT_TRUE(fresh.Enabled());
    EXPECT_EQ(fresh.Interval(), 1000);
    EXPECT_FALSE(fresh.Counting()) << "no handler yet";

    struct Case {
        bool enabled;
        int interval;
        bool handler;
        bool counting;
    };
    // The first row meets all three conditions, and each later row drops exactly one of them.
    const Case cases[] = {
        {true, 1000, true, true},
        {false, 1000, true, false},
        {true, 0, true, false},
        {true, 1000, false, false},
    };
    for (const Case& c : cases) {
        TTimer timer;
        // The settings are applied in one fixed order, and only the state they leave behind is
        // checked.
        timer.SetOnTimer(c.handler ? TNotifyEvent([](TObject*) {}) : TNotifyEvent());
        timer.SetInterval(c.interval);
        timer.SetEnabled(c.enabled);
        EXPECT_EQ(timer.Counting(), c.counting) << c.enabled << " " << c.interval << " " << c.handler;
    }
}

TEST(TimerTest, AssigningTheCurrentValueKeepsTheIntervalAndAChangeStartsAFullOne)
{
    struct Case {
        const char* name;
        std::function<void(TTimer&)> change;
        bool restarts;
    };
    const Case cases[] = {
        {"Enabled := true again", [](TTimer& t) { t.SetEnabled(true); }, false},
        {"Interval := 1000 again", [](TTimer& t) { t.SetInterval(1000); }, false},
        {"off, then on", [](TTimer& t) { t.SetEnabled(false), t.SetEnabled(true); }, true},
        {"Interval := 1200", [](TTimer& t) { t.SetInterval(1200); }, true},
        {"OnTimer bound again", [](TTimer& t) { t.SetOnTimer([](TObject*) {}); }, true},
    };
    // All timers are started together and share one 300 ms wait, so each one is about 300 ms into
    // its 1000 ms interval.
    std::vector<std::unique_ptr<TTimer>> timers;
    for (size_t i = 0; i < std::size(cases); ++i) {
        timers.push_back(std::make_unique<TTimer>());
        timers.back()->SetOnTimer([](TObject*) {});
    }
    WaitMs(300);
    for (size_t i = 0; i < std::size(cases); ++i) {
        TTimer& timer = *timers[i];
        const int before = timer.RemainingTime();
        // About 700 ms should remain at this point. A restart must lift it back above 900, while a
        // no-op must not raise it above its value before the change.
        ASSERT_LT(before, 900) << cases[i].name;
        cases[i].change(timer);
        if (cases[i].restarts)
            EXPECT_GT(timer.RemainingTime(), 900) << cases[i].name;
        else
            EXPECT_LE(timer.RemainingTime(), before) << cases[i].name;
    }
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
    // Waits up to 2000 ms for at least two 10 ms ticks.
    EXPECT_TRUE(WaitFor([&] { return ticks >= 2; }, 2000));
    EXPECT_EQ(sender, &timer);
}

}  // namespace
