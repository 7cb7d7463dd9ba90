// Entry of the window's owner tests: the namespaces are prepared while the process has one
// thread (a user namespace needs that), and the application object comes after.

#include <cstdio>

#include <gtest/gtest.h>

#include "platform/controls/TApplication.h"
#include "tests/live/Namespace.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const std::string why = live::PrepareNamespaces();
    if (!why.empty())
        std::fprintf(stderr, "live tests: no private network namespace: %s\n", why.c_str());
    TApplication app;
    app.Initialize(TDisplay::Offscreen);
    return RUN_ALL_TESTS();
}
