#pragma once
// A kernel test that runs in a network namespace of its own, holding only the sockets it
// opens on loopback.

#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/live/Namespace.h"

namespace live {

class NamespaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!NamespaceUnavailable().empty()) {
            // Root can always make namespaces: there a failure is a fault, not a reason.
            if (geteuid() == 0)
                FAIL() << "running as root but " << NamespaceUnavailable();
            GTEST_SKIP() << kNoUserNamespaces << ": " << NamespaceUnavailable();
        }
        const std::string failure = EnterFreshNamespace();
        ASSERT_TRUE(failure.empty()) << failure;
    }
};

}  // namespace live
