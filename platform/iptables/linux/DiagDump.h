#pragma once
// One sock_diag dump of the kernel's IPv4 TCP or UDP sockets.

#include <cstdint>
#include <vector>

#include "platform/iptables/IpTables.h"
#include "platform/iptables/linux/DiagTransport.h"
#include "platform/iptables/linux/TcpStates.h"

namespace ostables {

// Replaces `rows` with the whole table and answers NO_ERROR, or answers a failure code
// with `rows` empty: never a part of the table.
uint32_t DumpInetTable(DiagTransport& transport, TableKind kind, std::vector<MIB_TCPROW>& rows);

}  // namespace ostables
