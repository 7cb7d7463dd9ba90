#pragma once
// Rows laid out as the contract's tables. A backend keeps both tables' rows as TCP rows; a UDP
// row uses only the local end (state and remote end left 0).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/sockettables/SocketTables.h"

namespace sockettables {

// Which table a row belongs to: TCP rows carry a state and a remote end, UDP rows only
// the local end (the state field is left 0).
enum class TableKind { Tcp, Udp };

// Bytes of the table of `rows` in the layout of `kind`; 0 when it does not fit 32 bits.
uint64_t TableBytes(TableKind kind, size_t rows);

// How many rows of `rowBytes` bytes fit in a table of which `filled` bytes were written, its
// rows starting at `first`: the bound every count a system or a backend gives is held to.
constexpr uint64_t RowsWithin(size_t first, size_t rowBytes, uint64_t filled)
{
    return filled >= first ? (filled - first) / rowBytes : 0;
}

// Writes count and rows to `table`, which holds at least TableBytes(kind, rows.size()).
void WriteTable(TableKind kind, const std::vector<MIB_TCPROW>& rows, void* table);

}  // namespace sockettables
