/*
 * Checks that ShrinkCapacity on an int vector cut from 100000 elements to 3 keeps the three values
 * and lowers the capacity.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/memory/FreedMemory.h"

namespace {

TEST(FreedMemoryTest, ShrinkingKeepsTheElements)
{
    std::vector<int> items(100000, 7);
    items.resize(3);
    ShrinkCapacity(items, 16);
    EXPECT_EQ(items, (std::vector<int> {7, 7, 7}));
    EXPECT_LT(items.capacity(), 100000u);
}

}  // namespace
