#include "platform/sockettables/linux/sockdiag/Reply.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <sys/socket.h>

#include "platform/sockettables/kit/ErrnoResults.h"

namespace sockettables {
namespace {

using diagreply::Load;

// The attributes of a socket message, each a length, a type and its value padded to 4 bytes:
// the v6-only flag, which the kernel sends for IPv6 sockets that listen or are unconnected
// (UDP). False when they are not as the kernel writes them.
bool ReadV6Only(std::span<const uint8_t> payload, V6Only& only)
{
    size_t at = NLMSG_ALIGN(sizeof(inet_diag_msg));
    while (at < payload.size()) {
        if (payload.size() - at < sizeof(nlattr))
            return false;
        const auto attribute = Load<nlattr>(payload.data() + at);
        if (attribute.nla_len < sizeof(nlattr) || attribute.nla_len > payload.size() - at)
            return false;
        if ((attribute.nla_type & NLA_TYPE_MASK) == INET_DIAG_SKV6ONLY) {
            if (attribute.nla_len < NLA_HDRLEN + 1)
                return false;
            only = payload[at + NLA_HDRLEN] != 0 ? V6Only::Yes : V6Only::No;
        }
        at += std::min<size_t>(NLA_ALIGN(attribute.nla_len), payload.size() - at);
    }
    return true;
}

// The row of an IPv4 socket, most of the table: only the fields a row takes are read, each
// from its place in the message. False when the record is not an IPv4 socket's.
[[gnu::always_inline]] inline bool AppendIpv4Row(
    std::span<const uint8_t> message, TableKind kind, std::vector<MIB_TCPROW>& rows)
{
    const uint8_t* payload = message.data();
    if (Load<uint8_t>(payload + offsetof(inet_diag_msg, idiag_family)) != AF_INET)
        return false;
    constexpr size_t kId = offsetof(inet_diag_msg, id);
    MIB_TCPROW row {};
    if (kind == TableKind::Tcp) {
        row.dwState = TcpStateCode(Load<uint8_t>(payload + offsetof(inet_diag_msg, idiag_state)));
        if (row.dwState == 0)
            return true;
        row.dwRemoteAddr = Load<uint32_t>(payload + kId + offsetof(inet_diag_sockid, idiag_dst));
        row.dwRemotePort = Load<uint16_t>(payload + kId + offsetof(inet_diag_sockid, idiag_dport));
    }
    // Both are in network order as the kernel holds them; the port fills the two low bytes of
    // its field.
    row.dwLocalAddr = Load<uint32_t>(payload + kId + offsetof(inet_diag_sockid, idiag_src));
    row.dwLocalPort = Load<uint16_t>(payload + kId + offsetof(inet_diag_sockid, idiag_sport));
    rows.push_back(row);
    return true;
}

// The row of an IPv6 socket by the general rule (Ipv4RowOf), for all but the sockets whose two
// ends are IPv4-mapped.
[[gnu::noinline]] bool AppendIpv6RowByRule(
    std::span<const uint8_t> payload, TableKind kind, DWORD state, std::vector<MIB_TCPROW>& rows)
{
    const uint8_t* at = payload.data();
    constexpr size_t kId = offsetof(inet_diag_msg, id);
    Ipv6Row socket;
    socket.State = state;
    std::memcpy(socket.LocalAddr.data(), at + kId + offsetof(inet_diag_sockid, idiag_src), 16);
    std::memcpy(socket.RemoteAddr.data(), at + kId + offsetof(inet_diag_sockid, idiag_dst), 16);
    socket.LocalPort = Load<uint16_t>(at + kId + offsetof(inet_diag_sockid, idiag_sport));
    socket.RemotePort = Load<uint16_t>(at + kId + offsetof(inet_diag_sockid, idiag_dport));
    std::optional<MIB_TCPROW> row = Ipv4RowOf(socket);
    if (!row && IsUnspecified(socket.LocalAddr)) {
        // A socket on ::, which takes IPv4 or not as its flag says.
        if (!ReadV6Only(payload, socket.Only))
            return false;
        row = Ipv4RowOf(socket);
    }
    if (!row)
        return true;
    if (kind == TableKind::Udp) {
        row->dwState = 0;
        row->dwRemoteAddr = 0;
        row->dwRemotePort = 0;
    }
    rows.push_back(*row);
    return true;
}

// The row of an IPv6 socket: its IPv4 connection, or nothing. False when malformed. Only the
// fields a row takes are read; the attributes only where the flag decides (a socket on ::),
// since a table of many such sockets pays for each byte read.
[[gnu::always_inline]] inline bool AppendIpv6Row(
    std::span<const uint8_t> payload, TableKind kind, std::vector<MIB_TCPROW>& rows)
{
    const uint8_t* at = payload.data();
    if (Load<uint8_t>(at + offsetof(inet_diag_msg, idiag_family)) != AF_INET6)
        return false;
    constexpr size_t kId = offsetof(inet_diag_msg, id);
    const DWORD state = TcpStateCode(Load<uint8_t>(at + offsetof(inet_diag_msg, idiag_state)));
    if (kind == TableKind::Tcp && state == 0)
        return true;
    constexpr size_t kSrc = kId + offsetof(inet_diag_sockid, idiag_src);
    constexpr size_t kDst = kId + offsetof(inet_diag_sockid, idiag_dst);
    // Most rows of such a table: a connection with both ends IPv4-mapped, whose prefixes are
    // checked as words and whose IPv4 addresses are read straight into the row.
    if (const std::optional<MappedEnds> mapped = BothEndsMapped(at + kSrc, at + kDst)) {
        MIB_TCPROW row {};
        row.dwLocalAddr = mapped->Local;
        row.dwLocalPort = Load<uint16_t>(at + kId + offsetof(inet_diag_sockid, idiag_sport));
        if (kind == TableKind::Tcp) {
            row.dwState = state;
            row.dwRemoteAddr = mapped->Remote;
            row.dwRemotePort = Load<uint16_t>(at + kId + offsetof(inet_diag_sockid, idiag_dport));
        }
        rows.push_back(row);
        return true;
    }
    return AppendIpv6RowByRule(payload, kind, state, rows);
}

}  // namespace

bool ReadDiagSocket(std::span<const uint8_t> payload, DiagSocket& socket)
{
    if (payload.size() < sizeof(inet_diag_msg))
        return false;
    const auto msg = Load<inet_diag_msg>(payload.data());
    if (msg.idiag_family != AF_INET && msg.idiag_family != AF_INET6)
        return false;
    socket = DiagSocket {};
    socket.Family = msg.idiag_family;
    socket.State = msg.idiag_state;
    const size_t addressBytes = msg.idiag_family == AF_INET ? 4 : 16;
    std::memcpy(socket.Local.data(), msg.id.idiag_src, addressBytes);
    std::memcpy(socket.Remote.data(), msg.id.idiag_dst, addressBytes);
    socket.LocalPort = msg.id.idiag_sport;
    socket.RemotePort = msg.id.idiag_dport;
    socket.Uid = msg.idiag_uid;
    socket.Inode = msg.idiag_inode;
    return ReadV6Only(payload, socket.Only);
}

std::optional<MIB_TCPROW> RowOfSocket(const DiagSocket& socket)
{
    const DWORD state = TcpStateCode(socket.State);
    if (socket.Family == AF_INET) {
        MIB_TCPROW row {};
        row.dwState = state;
        std::memcpy(&row.dwLocalAddr, socket.Local.data(), 4);
        std::memcpy(&row.dwRemoteAddr, socket.Remote.data(), 4);
        row.dwLocalPort = socket.LocalPort;
        row.dwRemotePort = socket.RemotePort;
        return row;
    }
    Ipv6Row row;
    row.State = state;
    row.LocalAddr = socket.Local;
    row.LocalPort = socket.LocalPort;
    row.RemoteAddr = socket.Remote;
    row.RemotePort = socket.RemotePort;
    row.Only = socket.Only;
    return Ipv4RowOf(row);
}

DiagParseResult ParseDiagReply(std::span<const uint8_t> datagram, uint32_t seq, uint32_t portid,
    TableKind kind, DumpFamilies families, std::vector<MIB_TCPROW>& rows)
{
    const uint16_t type = SocketRecordType(families);
    switch (families) {
    case DumpFamilies::Inet:
        return WalkDiagReply(datagram, seq, portid, type,
            [&rows, kind](std::span<const uint8_t> message) { return AppendIpv4Row(message, kind, rows); });
    case DumpFamilies::Inet6:
        return WalkDiagReply(datagram, seq, portid, type,
            [&rows, kind](std::span<const uint8_t> message) { return AppendIpv6Row(message, kind, rows); });
    case DumpFamilies::Both:
        break;
    }
    // The records of both families interleaved, each read as its own family says.
    return WalkDiagReply(datagram, seq, portid, type, [&rows, kind](std::span<const uint8_t> message) {
        if (Load<uint8_t>(message.data() + offsetof(inet_diag_msg, idiag_family)) == AF_INET)
            return AppendIpv4Row(message, kind, rows);
        return AppendIpv6Row(message, kind, rows);
    });
}

}  // namespace sockettables
