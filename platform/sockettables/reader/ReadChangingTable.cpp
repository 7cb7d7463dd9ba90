#include "platform/sockettables/reader/ReadChangingTable.h"

#include <atomic>

#include "platform/sockettables/kit/Headroom.h"

namespace {

struct Tally {
    std::atomic<uint64_t> reads {0}, retried {0}, failed {0};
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
    // Clamped, so that no count can be written outside the tally.
    tally.byCalls[std::clamp(read.calls, 0, kTableReadCalls)].fetch_add(1, std::memory_order_relaxed);
    if (read.calls > 2) {
        tally.retried.fetch_add(1, std::memory_order_relaxed);
    }
    if (!read.table || read.result != NO_ERROR) {
        tally.failed.fetch_add(1, std::memory_order_relaxed);
    }
    return read;
}

// The size query, asked again while its answer says the table changed under it, within the
// bound. The size it reported, when that has room for a count; none for every other end.
std::optional<ULONG> QuerySize(TableCall call, void* context, TableRead& read)
{
    while (read.calls < kTableReadCalls) {
        read.size = 0;
        ++read.calls;
        const ULONG answer = call(context, nullptr, &read.size);
        if (answer == ERROR_INSUFFICIENT_BUFFER) {
            return HoldsTableCount(read.size) ? std::optional<ULONG>(read.size) : std::nullopt;
        }
        if (!TableChangedWhileRead(answer)) {
            break;
        }
    }
    return std::nullopt;
}

}  // namespace

TableRead ReadChangingTable(TableCall call, void* context)
{
    TableRead read;
    const std::optional<ULONG> queried = QuerySize(call, context, read);
    if (!queried) {
        return Counted(std::move(read));
    }

    // The first read's buffer is exactly the size reported; later ones have room to spare.
    // A size query that took the last call leaves no read: no table.
    ULONG largest = *queried;
    ULONG wanted = *queried;
    while (read.calls < kTableReadCalls) {
        if (!read.table || read.table->Size() != wanted) {
            // emplace releases the last buffer before it makes the next
            read.table.emplace(wanted);
        }
        read.size = wanted;
        ++read.calls;
        read.result = call(context, read.table->Data(), &read.size);
        if (read.result == ERROR_INSUFFICIENT_BUFFER) {
            largest = std::max(largest, read.size);
            wanted = WithHeadroom(largest);
        } else if (!TableChangedWhileRead(read.result)) {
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
