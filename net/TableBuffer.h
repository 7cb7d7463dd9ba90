#pragma once
// One table read in the contract's two steps, and the buffer it fills: allocated at the size
// the size query reported, released on every way out of the reader. Rows are taken with
// memcpy, so a buffer of any alignment and a count that lies are both safe to read.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>

#include "platform/sockettables/SocketTables.h"

class TableBuffer final {
public:
    explicit TableBuffer(uint32_t size)
        : bytes_(std::make_unique_for_overwrite<unsigned char[]>(size)),
          size_(size)
    {
    }

    void* Data() { return bytes_.get(); }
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
    ULONG result = NO_ERROR;  // the read's answer, when there is a buffer
    ULONG size = 0;  // the size the read reported back
};

// How many times one reader call asks for the table, size query and read each time, while
// the read answers that the table has grown since the size query. A busy machine's table
// grows between the two calls now and then; a table that keeps outgrowing every attempt is
// given up for this call.
constexpr int kTableReadAttempts = 8;

// The size query, then the read into a buffer of the size it reported; both sorted. A read
// that answers ERROR_INSUFFICIENT_BUFFER starts again with a size query, up to
// kTableReadAttempts in all; the outcome is that of the last attempt.
// `operation` is a table operation of the contract: GetTcpTable or GetUdpTable (WINAPI, which
// on 32-bit Windows is a calling convention of its own).
template <typename Table>
TableRead ReadSortedTable(ULONG(WINAPI* operation)(Table* table, PULONG size, BOOL order))
{
    TableRead read;
    for (int attempt = 0; attempt < kTableReadAttempts; ++attempt) {
        read = TableRead {};  // an earlier attempt's buffer goes before the next is made
        if (operation(nullptr, &read.size, true) != ERROR_INSUFFICIENT_BUFFER ||
            !HoldsTableCount(read.size)) {
            return read;
        }
        read.table.emplace(read.size);
        read.result = operation(static_cast<Table*>(read.table->Data()), &read.size, true);
        if (read.result != ERROR_INSUFFICIENT_BUFFER) {
            break;
        }
    }
    return read;
}
