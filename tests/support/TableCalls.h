#pragma once
// GetTcpTable or GetUdpTable, sorted, over an untyped buffer: for tests that treat both tables
// alike.

#include "platform/sockettables/SocketTables.h"

inline ULONG GetTable(bool tcp, void* table, ULONG* size)
{
    return tcp ? sockettables::GetTcpTable(static_cast<PMIB_TCPTABLE>(table), size, true)
               : sockettables::GetUdpTable(static_cast<PMIB_UDPTABLE>(table), size, true);
}
