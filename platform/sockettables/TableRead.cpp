/*
 * Drives one table operation through the size query and then buffered reads, within
 * kTableReadCalls calls. The size query is asked again on a passing shortage, and the buffer is
 * regrown from the largest size reported. Every outcome passes through Counted into process-wide
 * relaxed atomic counters, which TableReadCounts copies out.
 */
#include "platform/sockettables/TableRead.h"

#include <atomic>

namespace {

// An enumeration that gave up while the table changed: asked again.
constexpr bool IsPassingShortage(ULONG answer)
{
    return answer == ERROR_OUTOFMEMORY || answer == ERROR_NOT_ENOUGH_MEMORY;
}

struct Tally {
    std::atomic<uint64_t> reads {0}, retried {0}, failed {0};
    // Indexed by a read's call count, 0 through kTableReadCalls, so each possible count has its
    // own slot.
    std::atomic<uint64_t> byCalls[kTableReadCalls + 1] = {};
};

Tally& TheTally()
{
    static Tally tally;
    return tally;
}

TableRead Counted(TableRead read)
{
    Tally& tally = TheTally();
    tally.reads.fetch_add(1, std::memory_order_relaxed);
    tally.byCalls[read.calls].fetch_add(1, std::memory_order_relaxed);
    // Two calls, one size query and one read, is the least a table takes; any more means something
    // was asked again.
    if (read.calls > 2) {
        tally.retried.fetch_add(1, std::memory_order_relaxed);
    }
    if (!read.table || read.result != NO_ERROR) {
        tally.failed.fetch_add(1, std::memory_order_relaxed);
    }
    return read;
}

}  // namespace

TableRead ReadChangingTable(TableCall call, void* context)
{
    TableRead read;
    // The size query, asked again while it answers a passing shortage.
    for (;;) {
        // Reset before each call, since the contract's size query is asked with *size == 0.
        read.size = 0;
        ++read.calls;
        const ULONG answer = call(context, nullptr, &read.size);
        if (answer == ERROR_INSUFFICIENT_BUFFER) {
            break;
        }
        if (!IsPassingShortage(answer) || read.calls == kTableReadCalls) {
            return Counted(std::move(read));
        }
    }
    // A reported size below the count field leaves read.table empty, so the caller sees no table.
    if (!HoldsTableCount(read.size)) {
        return Counted(std::move(read));
    }

    // The first read's buffer is exactly the size reported; later ones have room to spare.
    const ULONG queried = read.size;
    ULONG largest = queried;
    ULONG wanted = queried;
    for (;;) {
        // A buffer of the wanted size is kept, so asking again after a shortage does not
        // reallocate.
        if (!read.table || read.table->Size() != wanted) {
            // emplace releases the last buffer before it makes the next
            read.table.emplace(wanted, wanted != queried);
        }
        read.size = wanted;
        ++read.calls;
        read.result = call(context, read.table->Data(), &read.size);
        // The last allowed call's answer stands whatever it is, ERROR_INSUFFICIENT_BUFFER
        // included.
        if (read.calls == kTableReadCalls) {
            break;
        }
        if (read.result == ERROR_INSUFFICIENT_BUFFER) {
            largest = std::max(largest, read.size);
            // Sizing from the largest report never shrinks the buffer. For example, query 1000, a
            // read reports 1100, and the next buffer is 1375.
            wanted = WithHeadroom(largest);
        } else if (!IsPassingShortage(read.result)) {
            break;
        }
    }
    return Counted(std::move(read));
}

TableReadTally TableReadCounts()
{
    const Tally& tally = TheTally();
    TableReadTally counts;
    counts.reads = tally.reads.load(std::memory_order_relaxed);
    counts.retried = tally.retried.load(std::memory_order_relaxed);
    counts.failed = tally.failed.load(std::memory_order_relaxed);
    for (int calls = 0; calls <= kTableReadCalls; ++calls) {
        counts.byCalls[calls] = tally.byCalls[calls].load(std::memory_order_relaxed);
    }
    return counts;
}
