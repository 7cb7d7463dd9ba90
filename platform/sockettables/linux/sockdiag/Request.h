#pragma once
// The requests of sock_diag that the tables and the owners' lookup send: a dump of a family's
// sockets in some states, the TCP sockets of both families in one walk of the kernel's hash, or
// the kernel's exact lookup of one socket by its ends.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>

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
    alignas(nlmsghdr) uint8_t
        bytes[NLMSG_ALIGN(sizeof(nlmsghdr)) + std::max(sizeof(inet_diag_req_v2), sizeof(inet_diag_req))] {};
};

// The sockets a dump asks for: one family's (a SOCK_DIAG_BY_FAMILY request), or the TCP sockets
// of both families (the older TCPDIAG_GETSOCK request, which the kernel answers for every family
// in one walk of its hash, where a SOCK_DIAG_BY_FAMILY dump walks the whole hash for each family).
enum class DumpFamilies { Inet, Inet6, Both };

// The message type of the socket records that answer a dump: the kernel gives each record its
// request's type.
constexpr uint16_t SocketRecordType(DumpFamilies families)
{
    return families == DumpFamilies::Both ? TCPDIAG_GETSOCK : SOCK_DIAG_BY_FAMILY;
}

// Writes into `request` a dump of the `family` sockets of `kind` in the kernel's TCP states
// `states` (a mask), or, with `exact`, the lookup of that one socket; the bare socket records
// only (the kernel adds the v6-only flag of IPv6 listeners unasked). Returns the message.
nlmsghdr* PutDiagRequest(DiagRequest& request, uint32_t seq, IpFamily family, TableKind kind, uint32_t states,
    const DiagSocketId* exact = nullptr);

// Writes into `request` the dump of the TCP sockets of both families in the kernel's TCP states
// `states`, records of the two families interleaved in the kernel's order. Returns the message.
nlmsghdr* PutBothFamiliesTcpDump(DiagRequest& request, uint32_t seq, uint32_t states);

}  // namespace sockettables
