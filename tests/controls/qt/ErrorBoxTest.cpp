// The handler error box runs a nested event loop, as the real modal box does: a lasting
// fault that raises an error at every tick must not open one box inside the other.

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <stdexcept>

#include "platform/controls/HandlerDispatch.h"
#include "platform/controls/TTimer.h"

namespace {

TEST(ErrorBoxTest, AtMostOneErrorBoxIsOpenAndTheProgramGoesOnAfterItCloses)
{
    int open = 0;
    int mostOpen = 0;
    int shown = 0;
    const THandlerErrorSink previous = SetHandlerErrorSink([&](const std::string&) {
        ++shown;
        mostOpen = std::max(mostOpen, ++open);
        QEventLoop box;  // open for 300 ms, ticks delivered meanwhile
        QTimer::singleShot(300, &box, &QEventLoop::quit);
        box.exec();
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
    const bool second = QTest::qWaitFor([&] { return shown >= 2 && open == 0; }, 3000);
    timer.SetEnabled(false);
    SetHandlerErrorSink(previous);

    EXPECT_TRUE(second) << "a later error opens a box again once the first is closed";
    EXPECT_EQ(mostOpen, 1);
    EXPECT_GT(ticks, shown) << "errors while the box was open were dropped";
}

}  // namespace
