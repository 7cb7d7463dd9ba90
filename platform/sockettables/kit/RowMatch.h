#pragma once
// Whether a row of a table is a given connection's: the one rule by which the owners find a
// row's socket among the system's, whichever table or lookup they read.

#include <cstdint>

#include "platform/sockettables/ByteOrder.h"
#include "platform/sockettables/SocketTables.h"

namespace sockettables {

// A connection as the window shows it: addresses as the rows store them, ports as numbers.
struct ConnectionEnds {
    uint32_t LocalAddr = 0;
    uint16_t LocalPort = 0;
    uint32_t RemoteAddr = 0;
    uint16_t RemotePort = 0;
    bool Listening = false;  // a listener; otherwise a connection
};

// A listener's row for a listener: the same local end, in the listening state (its remote
// fields mean nothing). A connection's row otherwise: the same four ends, in any other state.
constexpr bool IsRowOf(const MIB_TCPROW& row, const ConnectionEnds& ends)
{
    if (row.dwLocalAddr != ends.LocalAddr || PortOfField(row.dwLocalPort) != ends.LocalPort)
        return false;
    if (ends.Listening)
        return row.dwState == MIB_TCP_STATE_LISTEN;
    return row.dwState != MIB_TCP_STATE_LISTEN && row.dwRemoteAddr == ends.RemoteAddr &&
        PortOfField(row.dwRemotePort) == ends.RemotePort;
}

}  // namespace sockettables
