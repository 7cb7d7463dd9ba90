#pragma once
// Rows of a dump laid out as the contract's tables.

#include <cstdint>
#include <vector>

#include "platform/sockettables/SocketTables.h"
#include "platform/sockettables/linux/TcpStates.h"

namespace sockettables {

// Sorts in place by local address, local port, remote address, remote port, each compared
// as a number in network order (10.0.0.1 before 127.0.0.1).
void SortRows(std::vector<MIB_TCPROW>& rows);

// Bytes of the table of `rows` in the layout of `kind`; 0 when it does not fit 32 bits.
uint64_t TableBytes(TableKind kind, size_t rows);

// Writes count and rows to `table`, which holds at least TableBytes(kind, rows.size()).
void WriteTable(TableKind kind, const std::vector<MIB_TCPROW>& rows, void* table);

// SortRows, then WriteTable of the TCP table, in one: the sort's last pass writes the table.
// `rows` is left in no particular order.
void WriteSortedTcpTable(std::vector<MIB_TCPROW>& rows, void* table);

}  // namespace sockettables
