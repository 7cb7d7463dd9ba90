#pragma once
// The kernel's TCP or UDP table over sock_diag: the IPv4 sockets and the IPv6 sockets, whose
// IPv4 connections the table holds. TCP in one dump of both families where the kernel takes
// that request, else (and UDP always) one dump of each family.

#include <cstdint>
#include <vector>

#include "platform/sockettables/SocketTables.h"
#include "platform/sockettables/kit/TableLayout.h"
#include "platform/sockettables/linux/TcpStates.h"
#include "platform/sockettables/linux/sockdiag/Transport.h"

namespace sockettables {

// Replaces `rows` with the whole table and answers NO_ERROR, or answers a failure code
// with `rows` empty: never a part of the table.
uint32_t DumpInetTable(DiagTransport& transport, TableKind kind, std::vector<MIB_TCPROW>& rows);

}  // namespace sockettables
