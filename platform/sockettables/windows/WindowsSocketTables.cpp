// The contract's two operations on Windows: the IP helper library's own tables.

#include "platform/sockettables/SocketTables.h"

ULONG sockettables::GetTcpTable(PMIB_TCPTABLE table, PULONG size, BOOL order)
{
    return ::GetTcpTable(table, size, order);
}

ULONG sockettables::GetUdpTable(PMIB_UDPTABLE table, PULONG size, BOOL order)
{
    return ::GetUdpTable(table, size, order);
}
