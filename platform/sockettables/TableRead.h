#pragma once
// One read of a live table in the contract's two steps (a size query, then a read into a
// buffer of the size it reported), made to converge while the table changes under it.
//
// A table may grow between any two calls, and on a busy machine it does. A read that answers
// ERROR_INSUFFICIENT_BUFFER has written back the size it needed; the next read gets a buffer
// of the largest size seen in this call plus a quarter, with no new size query (a new query
// races exactly as the first did). An answer of ERROR_OUTOFMEMORY or ERROR_NOT_ENOUGH_MEMORY
// (an enumeration that gave up while the table changed) is asked again. All of it within
// kTableReadCalls calls; when none of them gives a table, the last answer stands.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>

#include "platform/sockettables/SocketTables.h"
#include "platform/sockettables/TableReadCounts.h"

// The buffer a read fills: released on every way out of the reader. Rows are taken with
// memcpy, so a buffer of any alignment and a count that lies are both safe to read.
class TableBuffer final {
public:
    // `zeroed`: a buffer with room to spare starts as zeros, so that bytes the read leaves
    // unwritten are never an earlier allocation's.
    TableBuffer(uint32_t size, bool zeroed)
        : bytes_(zeroed ? std::make_unique<unsigned char[]>(size)
                        : std::make_unique_for_overwrite<unsigned char[]>(size)),
          size_(size)
    {
    }

    void* Data() { return bytes_.get(); }
    const unsigned char* Bytes() const { return bytes_.get(); }
    // The size allocated, which the read may not change.
    uint32_t Size() const { return size_; }

    // The entry count, read as a signed number.
    int32_t Count() const
    {
        int32_t count = 0;
        std::memcpy(&count, bytes_.get(), sizeof count);
        return count;
    }

    // True when `count` rows of `rowBytes` fit behind the count field, both within the
    // buffer and within the size the read reported back.
    bool Holds(int32_t count, size_t rowBytes, uint32_t reportedSize) const
    {
        const uint32_t filled = std::min(size_, reportedSize);
        return count >= 0 && filled >= kTableCountBytes &&
            static_cast<uint64_t>(count) <= (filled - kTableCountBytes) / rowBytes;
    }

    template <typename Row> Row RowAt(size_t index) const
    {
        Row row;
        std::memcpy(&row, bytes_.get() + kTableCountBytes + index * sizeof(Row), sizeof(Row));
        return row;
    }

private:
    std::unique_ptr<unsigned char[]> bytes_;
    uint32_t size_;
};

// A size the size query may answer: room for at least the count. Anything smaller is no table.
constexpr bool HoldsTableCount(uint32_t size)
{
    return size >= kTableCountBytes;
}

struct TableRead {
    // Empty when the size query answered no usable size: no table, and nothing to report.
    std::optional<TableBuffer> table;
    ULONG result = NO_ERROR;  // the last read's answer, when there is a buffer
    ULONG size = 0;  // the size the last read reported back
    int calls = 0;  // the calls made
};

// One call of a table operation: with a buffer of *size bytes, or with none (the size query).
// `context` is the operation's own.
using TableCall = ULONG (*)(void* context, void* buffer, ULONG* size);

TableRead ReadChangingTable(TableCall call, void* context);

// The size of a buffer that takes `largest` and a quarter more; the largest size there is
// when that would overflow.
constexpr ULONG WithHeadroom(ULONG largest)
{
    const uint64_t wanted = uint64_t {largest} + largest / 4;
    return static_cast<ULONG>(std::min<uint64_t>(wanted, ULONG(-1)));
}

// sockettables::GetTcpTable or GetUdpTable, read sorted.
template <typename Table> TableRead ReadSortedTable(ULONG (*operation)(Table* table, PULONG size, BOOL order))
{
    using Operation = decltype(operation);
    return ReadChangingTable(
        [](void* context, void* buffer, ULONG* size) {
            return (*static_cast<Operation*>(context))(static_cast<Table*>(buffer), size, true);
        },
        &operation);
}
