#pragma once
// Linux TCP states (include/net/tcp_states.h) as the table's state codes.

#include <cstdint>

#include "platform/sockettables/SocketTables.h"
#include "platform/sockettables/TableRows.h"

namespace sockettables {

// The table's code for a kernel TCP state, 0 for a state the table has no code for.
constexpr uint32_t TcpStateCode(uint32_t kernelState)
{
    switch (kernelState) {
    case 1:
        return MIB_TCP_STATE_ESTAB;  // TCP_ESTABLISHED
    case 2:
        return MIB_TCP_STATE_SYN_SENT;  // TCP_SYN_SENT
    case 3:
        return MIB_TCP_STATE_SYN_RCVD;  // TCP_SYN_RECV
    case 4:
        return MIB_TCP_STATE_FIN_WAIT1;  // TCP_FIN_WAIT1
    case 5:
        return MIB_TCP_STATE_FIN_WAIT2;  // TCP_FIN_WAIT2
    case 6:
        return MIB_TCP_STATE_TIME_WAIT;  // TCP_TIME_WAIT
    case 7:
        return MIB_TCP_STATE_CLOSED;  // TCP_CLOSE
    case 8:
        return MIB_TCP_STATE_CLOSE_WAIT;  // TCP_CLOSE_WAIT
    case 9:
        return MIB_TCP_STATE_LAST_ACK;  // TCP_LAST_ACK
    case 10:
        return MIB_TCP_STATE_LISTEN;  // TCP_LISTEN
    case 11:
        return MIB_TCP_STATE_CLOSING;  // TCP_CLOSING
    case 12:
        return MIB_TCP_STATE_SYN_RCVD;  // TCP_NEW_SYN_RECV (a pending request)
    default:
        return 0;
    }
}

// The TCP states whose rows the reader lists, listening and established: as a sock_diag
// state mask of kernel states, and as a test on the table's codes.
constexpr uint32_t kListedKernelTcpStates = 1u << 10 | 1u << 1;  // TCP_LISTEN, TCP_ESTABLISHED
constexpr bool IsListedTcpState(uint32_t code)
{
    return code == MIB_TCP_STATE_LISTEN || code == MIB_TCP_STATE_ESTAB;
}
static_assert(TcpStateCode(10) == MIB_TCP_STATE_LISTEN && TcpStateCode(1) == MIB_TCP_STATE_ESTAB);

// The sockets a dump or a /proc/net file holds: IPv4 ones, or IPv6 ones (of which the tables
// take the IPv4 connections, Ipv4RowOf).
enum class IpFamily { Inet, Inet6 };

}  // namespace sockettables
