#pragma once
// One read of a live table in the contract's two steps (a size query, then a read into a
// buffer of the size it reported), made to converge while the table changes under it.
//
// A table may grow between any two calls, and on a busy machine it does. A read that answers
// ERROR_INSUFFICIENT_BUFFER has written back the size it needed; the next read gets a buffer
// of the largest size seen in this call plus a quarter, with no new size query (a new query
// races exactly as the first did). An answer that the backend says means the table changed
// while it was read (TableChangedWhileRead) is asked again, the size query's as a read's.
// All of it within kTableReadCalls calls, size queries and reads together: when the last
// call is a read, its answer stands; when every call went to the size query, there is no
// table, as after any failed size query.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <type_traits>

#include "platform/sockettables/SocketTables.h"
#include "platform/sockettables/kit/TableLayout.h"
#include "platform/sockettables/reader/ReadTally.h"

// The row type of a table laid out as `Table`: a 32-bit count, then the rows of its member
// `table`, which start at that member's offset (4 in the TCP and UDP tables, 8 in a table
// whose rows hold 64-bit fields).
template <typename Table> using RowOf = std::remove_extent_t<decltype(Table::table)>;

// The buffer a read fills: released on every way out of the reader. Rows are taken with
// memcpy, so a buffer of any alignment and a count that lies are both safe to read. The
// bytes start uninitialised: a reader takes only the counted rows, within what the read
// reported it filled.
class TableBuffer final {
public:
    explicit TableBuffer(uint32_t size)
        : bytes_(std::make_unique_for_overwrite<unsigned char[]>(size)),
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

    // True when `count` rows of the table `Table` fit behind its count, both within the
    // buffer and within the size the read reported back.
    template <typename Table> bool Holds(int32_t count, uint32_t reportedSize) const
    {
        constexpr size_t first = offsetof(Table, table);
        const uint32_t filled = std::min(size_, reportedSize);
        return count >= 0 && filled >= first &&
            static_cast<uint64_t>(count) <= sockettables::RowsWithin(first, sizeof(RowOf<Table>), filled);
    }

    // Row `index` of the table `Table`, at its own offset.
    template <typename Table> RowOf<Table> RowAt(size_t index) const
    {
        RowOf<Table> row;
        std::memcpy(&row, bytes_.get() + offsetof(Table, table) + index * sizeof row, sizeof row);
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
    // Empty when no size query answered a usable size: no table, and nothing to report.
    std::optional<TableBuffer> table;
    ULONG result = NO_ERROR;  // the last read's answer, when there is a buffer
    ULONG size = 0;  // the size the last read reported back
    int calls = 0;  // the calls made, size queries and reads: 1 to kTableReadCalls
};

// One call of a table operation: with a buffer of *size bytes, or with none (the size query).
// `context` is the operation's own.
using TableCall = ULONG (*)(void* context, void* buffer, ULONG* size);

TableRead ReadChangingTable(TableCall call, void* context);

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
