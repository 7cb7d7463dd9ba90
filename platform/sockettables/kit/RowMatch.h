#pragma once
// Whether a row of a table is a given connection's: the one rule by which the owners find a
// row's socket among the system's, whichever table or lookup they read.

#include <cstdint>

#include "platform/sockettables/ByteOrder.h"
#include "platform/sockettables/SocketTables.h"

namespace sockettables {

// A listener's row for a listener: the same local end, in the listening state (its remote
// fields mean nothing). A connection's row otherwise: the same four ends, in any other state.
// `Ends` is a connection as the window shows it: LocalAddress and RemoteAddress as the rows
// store them, LocalPort and RemotePort as numbers, Listening for a listener.
template <typename Ends> constexpr bool IsRowOf(const MIB_TCPROW& row, const Ends& ends)
{
    if (row.dwLocalAddr != ends.LocalAddress || PortOfField(row.dwLocalPort) != ends.LocalPort)
        return false;
    if (ends.Listening)
        return row.dwState == MIB_TCP_STATE_LISTEN;
    return row.dwState != MIB_TCP_STATE_LISTEN && row.dwRemoteAddr == ends.RemoteAddress &&
        PortOfField(row.dwRemotePort) == ends.RemotePort;
}

}  // namespace sockettables
