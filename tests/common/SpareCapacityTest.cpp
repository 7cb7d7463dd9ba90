/*
 * Checks TSpareCapacity's Review against a storage of 100,000 with a floor of 1,000. Each case
 * feeds its needs one use at a time and records the first use that gets a nonzero answer, along
 * with that answer as the capacity to shrink to; a zero answer means the storage is kept. A
 * storage already at the floor is never shrunk.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "common/SpareCapacity.h"

namespace {

// Needs per use against a storage of 100,000 (floor 1,000), and the use, if any, at which the
// storage is to shrink (counted from 0) with the capacity to shrink to.
TEST(SpareCapacityTest, GivesStorageBackOnlyAfterItHasLongBeenFarMoreThanNeeded)
{
    struct Case {
        const char* name;
        std::vector<size_t> needs;
        int shrinkAt;  // -1: never
        size_t to;
    };
    const std::vector<size_t> quiet8(8, 50);
    std::vector<size_t> swinging;
    for (int i = 0; i < 20; ++i)
        swinging.push_back(i % 4 == 0 ? 100000 : 50);
    const std::vector<size_t> spikeThenQuiet = {100000, 50, 30000, 60, 20000, 50, 50, 50, 50, 50, 50};
    // Eight quiet uses are the fewest that shrink, and they shrink to the floor of 1,000 rather
    // than near the need of 50. A spike every fourth use keeps the storage.
    const Case cases[] = {
        {"steady at a third", std::vector<size_t>(20, 33000), -1, 0},
        {"quiet for 7 uses", std::vector<size_t>(7, 50), -1, 0},
        {"quiet for 8 uses", quiet8, 7, 1000},
        {"a spike among the quiet ones", swinging, -1, 0},
        {"a spike, then quiet needs up to a fifth", spikeThenQuiet, 10, 40000},
    };
    for (const Case& c : cases) {
        TSpareCapacity spare(1000);
        int shrunkAt = -1;
        size_t to = 0;
        for (size_t use = 0; use < c.needs.size(); ++use) {
            // Only the first nonzero answer is recorded, so a later shrink cannot move the use or
            // capacity a case expects.
            if (const size_t keep = spare.Review(100000, c.needs[use]); keep != 0 && shrunkAt < 0) {
                shrunkAt = static_cast<int>(use);
                to = keep;
            }
        }
        EXPECT_EQ(shrunkAt, c.shrinkAt) << c.name;
        EXPECT_EQ(to, c.to) << c.name;
    }
    TSpareCapacity atFloor(1000);
    for (int use = 0; use < 20; ++use)
        EXPECT_EQ(atFloor.Review(1000, 0), 0u);
}

}  // namespace
