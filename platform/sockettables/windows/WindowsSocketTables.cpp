// The contract's two operations on Windows: the IP helper library's IPv4 tables with the IPv4
// connections of its IPv6 tables merged in (SystemTable.h), through the calls a test may
// replace (SystemTableCalls.h).

#include "platform/sockettables/SocketTables.h"
#include "platform/sockettables/windows/SystemTable.h"
#include "platform/sockettables/windows/SystemTableCalls.h"

namespace {

using sockettables::TableKind;

sockettables::SystemTableCalls calls {::GetTcpTable, ::GetTcp6Table, ::GetUdpTable, ::GetUdp6Table};

sockettables::SystemTable tcpTable {TableKind::Tcp, sockettables::kTcp4Shape, sockettables::kTcp6Shape};
sockettables::SystemTable udpTable {TableKind::Udp, sockettables::kUdp4Shape, sockettables::kUdp6Shape};

}  // namespace

sockettables::SystemTableCalls sockettables::ReplaceSystemTableCalls(const SystemTableCalls& replacement)
{
    const SystemTableCalls replaced = calls;
    calls = replacement;
    return replaced;
}

// The system is always asked for its sorted tables: the rows come in its order, merged,
// whether or not the caller asks for order.
ULONG sockettables::GetTcpTable(PMIB_TCPTABLE table, PULONG size, BOOL)
{
    return tcpTable.Get(calls, table, size);
}

ULONG sockettables::GetUdpTable(PMIB_UDPTABLE table, PULONG size, BOOL)
{
    return udpTable.Get(calls, table, size);
}
