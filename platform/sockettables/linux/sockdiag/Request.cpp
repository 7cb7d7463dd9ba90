/*
 * Builds the netlink requests that the dumps and single-socket queries send. One is a
 * SOCK_DIAG_BY_FAMILY request for one family and protocol, which dumps when no exact socket is
 * given. The other is a TCPDIAG_GETSOCK dump that the kernel serves for both families at once.
 */
#include "platform/sockettables/linux/sockdiag/Request.h"

#include <cstring>

#include <libmnl/libmnl.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace sockettables {

nlmsghdr* PutDiagRequest(DiagRequest& request, uint32_t seq, IpFamily family, TableKind kind, uint32_t states,
    const DiagSocketId* exact)
{
    // Zeroing first leaves every field not set below at 0, such as the socket id of a dump
    // request.
    std::memset(request.bytes, 0, sizeof request.bytes);
    nlmsghdr* header = mnl_nlmsg_put_header(request.bytes);
    header->nlmsg_type = SOCK_DIAG_BY_FAMILY;
    // Without NLM_F_DUMP the kernel answers for the one socket named by `exact` instead of walking
    // its table.
    header->nlmsg_flags = NLM_F_REQUEST | (exact == nullptr ? NLM_F_DUMP : 0);
    header->nlmsg_seq = seq;
    auto* req = static_cast<inet_diag_req_v2*>(mnl_nlmsg_put_extra_header(header, sizeof(inet_diag_req_v2)));
    req->sdiag_family = family == IpFamily::Inet ? AF_INET : AF_INET6;
    req->sdiag_protocol = kind == TableKind::Tcp ? IPPROTO_TCP : IPPROTO_UDP;
    req->idiag_states = states;
    req->idiag_ext = 0;
    if (exact != nullptr) {
        // An IPv4 address takes the first 4 bytes of each 16-byte address field, and the zeroed
        // rest stays as it is.
        const size_t bytes = family == IpFamily::Inet ? 4 : 16;
        std::memcpy(req->id.idiag_src, exact->Local.data(), bytes);
        std::memcpy(req->id.idiag_dst, exact->Remote.data(), bytes);
        req->id.idiag_sport = exact->LocalPort;
        req->id.idiag_dport = exact->RemotePort;
        req->id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
        req->id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
    }
    return header;
}

nlmsghdr* PutBothFamiliesTcpDump(DiagRequest& request, uint32_t seq, uint32_t states)
{
    std::memset(request.bytes, 0, sizeof request.bytes);
    nlmsghdr* header = mnl_nlmsg_put_header(request.bytes);
    header->nlmsg_type = TCPDIAG_GETSOCK;
    header->nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    header->nlmsg_seq = seq;
    auto* req = static_cast<inet_diag_req*>(mnl_nlmsg_put_extra_header(header, sizeof(inet_diag_req)));
    // The kernel dumps this request as AF_UNSPEC whatever the family says: every family.
    req->idiag_family = AF_UNSPEC;
    req->idiag_states = states;
    return header;
}

}  // namespace sockettables
