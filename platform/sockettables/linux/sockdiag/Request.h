#pragma once
// The one request of sock_diag that the tables and the owners' lookup send: a dump of a
// family's sockets in some states, or the kernel's exact lookup of one socket by its ends.

#include <array>
#include <cstddef>
#include <cstdint>

#include <linux/inet_diag.h>
#include <linux/netlink.h>

#include "platform/sockettables/kit/IpFamily.h"
#include "platform/sockettables/kit/TableLayout.h"
#include "platform/sockettables/linux/TcpStates.h"

namespace sockettables {

// A socket's ends as the kernel's lookup takes them: addresses in network order (an IPv4
// address fills the first 4 bytes), ports in network order.
struct DiagSocketId {
    std::array<uint8_t, 16> Local {};
    std::array<uint8_t, 16> Remote {};
    uint16_t LocalPort = 0;
    uint16_t RemotePort = 0;
};

struct DiagRequest {
    alignas(nlmsghdr) uint8_t bytes[NLMSG_ALIGN(sizeof(nlmsghdr)) + sizeof(inet_diag_req_v2)] {};
};

// Writes into `request` a dump of the `family` sockets of `kind` in the kernel's TCP states
// `states` (a mask), or, with `exact`, the lookup of that one socket; the bare socket records
// only (the kernel adds the v6-only flag of IPv6 listeners unasked). Returns the message.
nlmsghdr* PutDiagRequest(DiagRequest& request, uint32_t seq, IpFamily family, TableKind kind, uint32_t states,
    const DiagSocketId* exact = nullptr);

}  // namespace sockettables
