// The exact lookup of sock_diag: a request without the dump flag, naming the socket by its
// four ends, answered by one inet_diag message or by an error (ENOENT: no such socket, or no
// handler for TCP in this kernel).

#include "platform/owners/linux/SocketLookup.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <span>
#include <vector>

#include <libmnl/libmnl.h>
#include <linux/inet_diag.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include "platform/sockettables/Ipv4Row.h"
#include "platform/sockettables/linux/DiagReply.h"
#include "platform/sockettables/linux/DiagRequest.h"

namespace owners {

namespace {

using sockettables::IpFamily;

struct SocketCloser {
    void operator()(mnl_socket* socket) const { mnl_socket_close(socket); }
};
using NetlinkSocket = std::unique_ptr<mnl_socket, SocketCloser>;

struct Reply {
    const TConnectionEnds* ends = nullptr;
    bool matched = false;
    TSocketLookup socket;
};

// Whether the socket's row (of either family) has the connection's ends and kind.
bool SameConnection(const sockettables::DiagSocket& socket, const TConnectionEnds& ends)
{
    const std::optional<MIB_TCPROW> row = sockettables::RowOfSocket(socket);
    return row && row->dwLocalAddr == ends.LocalAddress && row->dwLocalPort == htons(ends.LocalPort) &&
        row->dwRemoteAddr == ends.RemoteAddress && row->dwRemotePort == htons(ends.RemotePort) &&
        (socket.State == TCP_LISTEN) == ends.Listening;
}

int OnMessage(const nlmsghdr* header, void* data)
{
    auto& reply = *static_cast<Reply*>(data);
    sockettables::DiagSocket socket;
    if (header->nlmsg_type != SOCK_DIAG_BY_FAMILY ||
        !sockettables::ReadDiagSocket({static_cast<const uint8_t*>(mnl_nlmsg_get_payload(header)),
                                          mnl_nlmsg_get_payload_len(header)},
            socket))
        return MNL_CB_ERROR;
    // The kernel's lookup falls back to a wildcard listener; only the row's own socket counts.
    if (SameConnection(socket, *reply.ends)) {
        reply.matched = true;
        reply.socket = {TSocketLookup::Found, socket.Inode, socket.Uid,
            socket.Family == AF_INET ? IpFamily::Inet : IpFamily::Inet6};
    }
    return MNL_CB_OK;
}

NetlinkSocket OpenDiagSocket()
{
    NetlinkSocket socket(mnl_socket_open2(NETLINK_SOCK_DIAG, SOCK_CLOEXEC));
    if (!socket || mnl_socket_bind(socket.get(), 0, MNL_SOCKET_AUTOPID) < 0)
        return nullptr;
    // A receive that never ends would hang the window: the kernel answers at once or not at all.
    const timeval wait {1, 0};
    setsockopt(mnl_socket_get_fd(socket.get()), SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    return socket;
}

// The connection's ends as the lookup in `family` takes them: IPv6 asks with their mapped form.
sockettables::DiagSocketId IdOf(const TConnectionEnds& ends, IpFamily family)
{
    sockettables::DiagSocketId id;
    if (family == IpFamily::Inet6) {
        id.Local = sockettables::MappedForm(ends.LocalAddress);
        id.Remote = sockettables::MappedForm(ends.RemoteAddress);
    } else {
        std::memcpy(id.Local.data(), &ends.LocalAddress, sizeof ends.LocalAddress);
        std::memcpy(id.Remote.data(), &ends.RemoteAddress, sizeof ends.RemoteAddress);
    }
    id.LocalPort = htons(ends.LocalPort);
    id.RemotePort = htons(ends.RemotePort);
    return id;
}

// One request and its answer. Returns 0, or the errno that the request failed with (ENOENT
// for a lookup without a socket, or a dump without a handler).
int Ask(const NetlinkSocket& socket, bool dump, const TConnectionEnds& ends, IpFamily family, Reply* reply)
{
    sockettables::DiagRequest request;
    const sockettables::DiagSocketId id = IdOf(ends, family);
    // The dump asks for no state at all: the kernel answers at once, with nothing.
    const nlmsghdr* header = sockettables::PutDiagRequest(request, static_cast<uint32_t>(time(nullptr)) + (dump ? 1u : 0u),
        family, sockettables::TableKind::Tcp, dump ? 0u : ~0u, dump ? nullptr : &id);

    const uint32_t sequence = header->nlmsg_seq;
    if (mnl_socket_sendto(socket.get(), header, header->nlmsg_len) < 0)
        return EIO;
    const uint32_t port = mnl_socket_get_portid(socket.get());
    std::vector<char> buffer(MNL_SOCKET_BUFFER_SIZE);
    for (;;) {
        const ssize_t received = mnl_socket_recvfrom(socket.get(), buffer.data(), buffer.size());
        if (received <= 0)
            return EIO;
        errno = 0;
        const int run =
            mnl_cb_run(buffer.data(), static_cast<size_t>(received), sequence, port, OnMessage, reply);
        if (run < 0)
            return errno == ENOENT ? ENOENT : EIO;
        if (run == MNL_CB_STOP || !dump)
            return 0;  // the dump's end, or the lookup's one answer
    }
}

}  // namespace

TSocketLookup LookUpSocket(const TConnectionEnds& ends, IpFamily family)
{
    const NetlinkSocket socket = OpenDiagSocket();
    if (!socket)
        return {};
    Reply reply;
    reply.ends = &ends;
    const int error = Ask(socket, false, ends, family, &reply);
    if (error == ENOENT) {
        Reply none;
        none.ends = &ends;
        // The handler's test asks IPv4, which every kernel with the handler has.
        const int probe = Ask(socket, true, ends, IpFamily::Inet, &none);
        if (probe == ENOENT)
            return {TSocketLookup::NoDiag, 0, 0};
        return {probe == 0 ? TSocketLookup::Missing : TSocketLookup::Failed, 0, 0};
    }
    if (error != 0)
        return {};
    if (!reply.matched)
        return {TSocketLookup::Missing, 0, 0};
    return reply.socket;
}

}  // namespace owners
