#pragma once
// Linux TCP states (include/net/tcp_states.h) as the table's state codes.

#include <cstdint>

#include "platform/sockettables/ListedStates.h"
#include "platform/sockettables/SocketTables.h"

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

// The sock_diag state mask of the kernel states whose rows the reader lists.
constexpr uint32_t ListedKernelTcpStates()
{
    uint32_t mask = 0;
    for (uint32_t state = 1; state < 32; ++state)
        if (IsListedTcpState(TcpStateCode(state)))
            mask |= 1u << state;
    return mask;
}
constexpr uint32_t kListedKernelTcpStates = ListedKernelTcpStates();
static_assert(kListedKernelTcpStates == (1u << 10 | 1u << 1));  // TCP_LISTEN, TCP_ESTABLISHED

}  // namespace sockettables
