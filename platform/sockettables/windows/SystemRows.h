#pragma once
// The rows of the IP helper library's tables as the contract's rows on Windows: the IPv4
// table's rows as the system gives them, sorted, and the IPv4 connections of the IPv6 table
// (Ipv4Row.h) merged into that order. The IPv6 table has no flag that says whether a socket on
// :: takes IPv4, and an IPv6 socket on Windows takes only IPv6 unless its program says
// otherwise: such listeners stay out. UDP rows come as TCP rows with only the local end
// (kit/TableLayout.h).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/sockettables/SocketTables.h"
#include "platform/sockettables/windows/SystemTableCalls.h"

namespace sockettables {

// One of the system's four tables: its call (asked for the sorted table), where its rows
// start, how long each is, and the contract's row of one (false: no IPv4 connection).
struct SystemTableShape {
    ULONG (*call)(const SystemTableCalls& calls, void* table, PULONG size);
    size_t first;
    size_t rowBytes;
    bool (*rowOf)(const unsigned char* row, MIB_TCPROW& out);
};

extern const SystemTableShape kTcp4Shape, kTcp6Shape, kUdp4Shape, kUdp6Shape;

// The most rows a table of `bytes` bytes can hold in `shape`.
size_t RowsWithin(const SystemTableShape& shape, size_t bytes);

// Appends the contract's rows of the table at `table`, in `shape`, of which the system filled
// `filled` bytes. NO_ERROR, or ERROR_INVALID_DATA when its count claims more rows than that.
uint32_t TakeRows(
    const SystemTableShape& shape, const unsigned char* table, size_t filled, std::vector<MIB_TCPROW>& rows);

}  // namespace sockettables
