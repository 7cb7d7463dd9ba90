#pragma once
// Hands memory the program has freed back to the system where the allocator would keep it
// for reuse: after a spike, the storage given back is then no longer resident. It walks the
// heap, so it is for the rare moment after a large release, not for every refresh.

#include <cstddef>

void ReturnFreedMemory();

// How many times ReturnFreedMemory has run in this process: tests and benches hold a steady
// table to giving nothing back with it.
size_t FreedMemoryReturns();
