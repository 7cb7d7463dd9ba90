#pragma once
// The rows of the machine's IPv4 tables on Windows: the IPv4 table's rows as the system gives
// them, sorted, and the IPv4 connections of the IPv6 table (Ipv4Row.h) merged into that order.
// The IPv6 table has no flag that says whether a socket on :: takes IPv4, and an IPv6 socket
// on Windows takes only IPv6 unless its program says otherwise: such listeners stay out.
//
// Each system table is read as every table is (ReadChangingTable), so a table that grows while
// it is read is read again. A table that cannot be read makes the whole reading fail with its
// answer, the IPv6 one as the IPv4 one: never a table without the rows of one family. An IPv6
// table answering ERROR_NOT_SUPPORTED (a machine without IPv6) leaves the IPv4 rows alone.

#include <cstdint>
#include <vector>

#include "platform/sockettables/SocketTables.h"
#include "platform/sockettables/windows/SystemTableCalls.h"

namespace sockettables {

// UDP rows come as TCP rows with only the local end (kit/TableLayout.h). `mapped` is the caller's
// storage for the IPv6 table's IPv4 rows, kept from reading to reading. NO_ERROR, or the
// failed table's answer (ERROR_INVALID_DATA for a table whose count claims more than it holds).
uint32_t ReadTcpRows(
    const SystemTableCalls& calls, std::vector<MIB_TCPROW>& rows, std::vector<MIB_TCPROW>& mapped);
uint32_t ReadUdpRows(
    const SystemTableCalls& calls, std::vector<MIB_TCPROW>& rows, std::vector<MIB_TCPROW>& mapped);

}  // namespace sockettables
