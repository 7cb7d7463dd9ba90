#include "platform/sockettables/linux/DiagReply.h"

#include <cstddef>
#include <cstring>

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <sys/socket.h>

#include "platform/sockettables/linux/ResultCodes.h"

namespace sockettables {
namespace {

constexpr DiagParseResult Failed(uint32_t code)
{
    return {DiagStatus::Error, code};
}

// Headers are copied out rather than cast in place: the bytes need not be aligned.
template <typename T> T Load(const uint8_t* at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

}  // namespace

DiagParseResult ParseDiagReply(std::span<const uint8_t> datagram, uint32_t seq, uint32_t portid,
    TableKind kind, std::vector<MIB_TCPROW>& rows)
{
    size_t offset = 0;
    while (offset < datagram.size()) {
        const size_t left = datagram.size() - offset;
        if (left < sizeof(nlmsghdr))
            return Failed(ERROR_INVALID_DATA);
        const uint8_t* at = datagram.data() + offset;
        const auto header = Load<nlmsghdr>(at);
        if (header.nlmsg_len < sizeof(nlmsghdr) || header.nlmsg_len > left)
            return Failed(ERROR_INVALID_DATA);
        if (header.nlmsg_seq != seq || header.nlmsg_pid != portid)
            return Failed(ERROR_INVALID_DATA);
        if (header.nlmsg_flags & NLM_F_DUMP_INTR)
            return Failed(ERROR_INVALID_DATA);  // the table changed under the dump

        const uint8_t* payload = at + NLMSG_HDRLEN;
        const size_t payloadSize = header.nlmsg_len - NLMSG_HDRLEN;

        switch (header.nlmsg_type) {
        case NLMSG_DONE: {
            // The kernel puts the dump's own error, if any, after the header.
            if (payloadSize >= sizeof(int)) {
                const int error = Load<int>(payload);
                if (error < 0)
                    return Failed(ResultFromErrno(-error));
            }
            return {DiagStatus::Done, NO_ERROR};
        }
        case NLMSG_ERROR: {
            if (payloadSize < sizeof(int))
                return Failed(ERROR_INVALID_DATA);
            const int error = Load<int>(payload);
            return Failed(error < 0 ? ResultFromErrno(-error) : ERROR_INVALID_DATA);
        }
        case NLMSG_NOOP:
            break;
        case SOCK_DIAG_BY_FAMILY: {
            if (payloadSize < sizeof(inet_diag_msg))
                return Failed(ERROR_INVALID_DATA);
            // Only the fields a row takes are read, each from its place in the message.
            if (Load<uint8_t>(payload + offsetof(inet_diag_msg, idiag_family)) != AF_INET)
                return Failed(ERROR_INVALID_DATA);
            constexpr size_t kId = offsetof(inet_diag_msg, id);
            MIB_TCPROW row {};
            if (kind == TableKind::Tcp) {
                row.dwState = TcpStateCode(Load<uint8_t>(payload + offsetof(inet_diag_msg, idiag_state)));
                if (row.dwState == 0)
                    break;
                row.dwRemoteAddr = Load<uint32_t>(payload + kId + offsetof(inet_diag_sockid, idiag_dst));
                row.dwRemotePort = Load<uint16_t>(payload + kId + offsetof(inet_diag_sockid, idiag_dport));
            }
            // Both are in network order as the kernel holds them; the port fills the two
            // low bytes of its field.
            row.dwLocalAddr = Load<uint32_t>(payload + kId + offsetof(inet_diag_sockid, idiag_src));
            row.dwLocalPort = Load<uint16_t>(payload + kId + offsetof(inet_diag_sockid, idiag_sport));
            rows.push_back(row);
            break;
        }
        default:
            return Failed(ERROR_INVALID_DATA);
        }
        offset += NLMSG_ALIGN(header.nlmsg_len);
    }
    return {DiagStatus::More, NO_ERROR};
}

}  // namespace sockettables
