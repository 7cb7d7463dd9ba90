#pragma once
// The bound of one read of a live table, and how many calls the reads took: a figure for the
// churn checks and benches, never a decision of the readers. No OS header, so that a tool
// can print it.

#include <cstdint>

// At most this many calls, size query and reads together, in one read of a table. Under
// Wine, with a table that grows every half millisecond, 2 to 9 calls were seen; the bound
// leaves room for a machine busier than that, and stays far below a refresh's cost.
constexpr int kTableReadCalls = 16;

// Since the program started.
struct TableReadTally {
    uint64_t reads = 0;
    uint64_t retried = 0;  // reads of more than two calls: a size query or a read asked again
    uint64_t failed = 0;  // reads that gave no table after every call
    uint64_t byCalls[kTableReadCalls + 1] = {};  // reads that took this many calls
};

TableReadTally TableReadCounts();
