#pragma once
// When storage kept from one use to the next is to be given back. Storage that grew for a
// spike (a table of 100,000 rows for a few seconds) is shrunk once it has stayed far above
// what the uses need for several uses in a row; storage for a table that swings between
// large and small stays. A use costs a few comparisons and allocates nothing. The shrinking
// itself, and the handing back to the system, are platform/memory/FreedMemory.h's.

#include <algorithm>
#include <cstddef>

class TSpareCapacity final {
public:
    // `floor`: capacity that is never given back.
    explicit TSpareCapacity(size_t floor) : floor_(floor) { }

    // Notes one use that needed `need` of a storage of `capacity`. Returns the capacity to
    // shrink the storage to now, or 0 to keep it as it is.
    size_t Review(size_t capacity, size_t need)
    {
        if (capacity <= floor_ || need > capacity / kSlack) {
            quiet_ = 0;
            peak_ = 0;
            return 0;
        }
        peak_ = std::max(peak_, need);
        if (++quiet_ < kQuietUses)
            return 0;
        // Twice the largest recent need: a table that grows a little grows in place.
        const size_t target = std::max(floor_, peak_ * 2);
        quiet_ = 0;
        peak_ = 0;
        return target < capacity ? target : 0;
    }

private:
    static constexpr size_t kSlack = 4;  // a need below a quarter of the capacity is quiet
    static constexpr unsigned kQuietUses = 8;
    size_t floor_;
    size_t peak_ = 0;  // the largest need since the last use that was not quiet
    unsigned quiet_ = 0;  // quiet uses in a row
};
