// GoogleTest entry for tests of the controls and the window: the application object on the
// offscreen platform (unless QT_QPA_PLATFORM names another), then the tests.

#include "tests/support/ControlsTestMain.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/controls/TApplication.h"

namespace {
TApplication* application = nullptr;
}

bool WaitFor(const std::function<bool()>& condition, int milliseconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void WaitMs(int milliseconds)
{
    WaitFor([] { return false; }, milliseconds);
}

int main(int argc, char* argv[])
{
    TApplication app;
    app.Initialize(TDisplay::Offscreen);
    application = &app;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
