// Enters a private network namespace before any test runs: the tables must hold only the
// sockets the tests open, never the machine's.

#include <cstdio>

#include <gtest/gtest.h>

#include "tests/live/Namespace.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const std::string why = live::PrepareNamespaces();
    if (!why.empty())
        std::fprintf(stderr, "live tests: no private network namespace: %s\n", why.c_str());
    return RUN_ALL_TESTS();
}
