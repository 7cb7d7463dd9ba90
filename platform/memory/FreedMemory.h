#pragma once
// Hands memory the program has freed back to the system where the allocator would keep it
// for reuse: after a spike, the storage given back is then no longer resident. It walks the
// heap, so it is for the rare moment after a large release, not for every refresh.

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <new>
#include <type_traits>
#include <vector>

void ReturnFreedMemory();

// How many times ReturnFreedMemory has run in this process: tests and benches hold a steady
// table to giving nothing back with it.
size_t FreedMemoryReturns();

// Moves the elements into storage of `capacity` (at least their count), frees the old and
// hands it back to the system. When the new storage cannot be had, the vector stays as it was.
template <typename T> void ShrinkCapacity(std::vector<T>& items, size_t capacity)
{
    static_assert(std::is_nothrow_move_constructible_v<T>);
    try {
        std::vector<T> kept;
        kept.reserve(std::max(capacity, items.size()));
        std::move(items.begin(), items.end(), std::back_inserter(kept));
        items.swap(kept);
    } catch (const std::bad_alloc&) {
        return;
    }
    ReturnFreedMemory();
}
