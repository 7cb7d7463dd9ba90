#pragma once
// The room a buffer gets for a table that has grown while it was read: the largest size seen
// and a quarter more, so that a table still growing fits the next read. The readers' policy
// (reader/ReadChangingTable.h) sizes its reads so, and a backend that reads tables of its own below the
// contract sizes those alike. No OS header.

#include <algorithm>
#include <cstdint>
#include <limits>

// The size of a buffer that takes `largest` and a quarter more; the largest size there is
// when that would overflow.
constexpr uint32_t WithHeadroom(uint32_t largest)
{
    const uint64_t wanted = uint64_t {largest} + largest / 4;
    return static_cast<uint32_t>(std::min<uint64_t>(wanted, std::numeric_limits<uint32_t>::max()));
}
