#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/controls/HandlerDispatch.h"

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

}  // namespace
