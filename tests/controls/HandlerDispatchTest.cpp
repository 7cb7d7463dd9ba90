#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/controls/HandlerDispatch.h"
#include "platform/controls/TTimer.h"
#include "tests/support/ControlsTestMain.h"

namespace {

TEST(HandlerDispatchTest, AnErrorEndsTheHandlerAndIsReportedWithItsText)
{
    std::vector<std::string> reported;
    const THandlerErrorSink previous =
        SetHandlerErrorSink([&](const std::string& text) { reported.push_back(text); });
    bool after = false;
    TObject sender;
    DispatchEvent(
        [&](TObject*) {
            throw std::bad_alloc();
            after = true;
        },
        &sender);
    DispatchEvent([](TObject*) { throw std::runtime_error("table gone"); }, &sender);
    DispatchEvent({}, &sender);
    SetHandlerErrorSink(previous);

    EXPECT_FALSE(after);
    EXPECT_EQ(reported, (std::vector<std::string> {std::bad_alloc().what(), "table gone"}));
}

// The real error box runs a nested event loop: a lasting fault that raises an error at every
// tick must not open one box inside the other.
TEST(HandlerDispatchTest, AtMostOneErrorBoxIsOpenAndTheProgramGoesOnAfterItCloses)
{
    int open = 0;
    int mostOpen = 0;
    int shown = 0;
    const THandlerErrorSink previous = SetHandlerErrorSink([&](const std::string&) {
        ++shown;
        mostOpen = std::max(mostOpen, ++open);
        WaitMs(300);  // the box's loop, open for 300 ms, ticks delivered meanwhile
        --open;
    });
    int ticks = 0;
    TTimer timer;
    timer.SetInterval(50);
    timer.SetOnTimer([&](TObject*) {
        ++ticks;
        // As the refresh's clear does: a restarted timer ticks inside the box's loop.
        timer.SetEnabled(false);
        timer.SetEnabled(true);
        throw std::runtime_error("lasting fault");
    });
    const bool second = WaitFor([&] { return shown >= 2 && open == 0; }, 3000);
    timer.SetEnabled(false);
    SetHandlerErrorSink(previous);

    EXPECT_TRUE(second) << "a later error opens a box again once the first is closed";
    EXPECT_EQ(mostOpen, 1);
    EXPECT_GT(ticks, shown) << "errors while the box was open were dropped";
}

}  // namespace
