// The exact lookup of sock_diag: a request without the dump flag, naming the socket by its
// four ends, answered by one inet_diag message or by an error (ENOENT: no such socket, or no
// handler for TCP in this kernel).

#include "platform/owners/linux/SocketLookup.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include <libmnl/libmnl.h>
#include <linux/inet_diag.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace owners {

namespace {

struct SocketCloser {
    void operator()(mnl_socket* socket) const { mnl_socket_close(socket); }
};
using NetlinkSocket = std::unique_ptr<mnl_socket, SocketCloser>;

struct Reply {
    const TConnectionEnds* ends = nullptr;
    bool matched = false;
    uint64_t inode = 0;
    uint32_t uid = 0;
};

bool SameEnds(const inet_diag_msg& msg, const TConnectionEnds& ends)
{
    return msg.id.idiag_src[0] == ends.LocalAddress && ntohs(msg.id.idiag_sport) == ends.LocalPort &&
        msg.id.idiag_dst[0] == ends.RemoteAddress && ntohs(msg.id.idiag_dport) == ends.RemotePort;
}

int OnMessage(const nlmsghdr* header, void* data)
{
    auto& reply = *static_cast<Reply*>(data);
    if (header->nlmsg_type != SOCK_DIAG_BY_FAMILY ||
        mnl_nlmsg_get_payload_len(header) < sizeof(inet_diag_msg))
        return MNL_CB_ERROR;
    inet_diag_msg msg;
    std::memcpy(&msg, mnl_nlmsg_get_payload(header), sizeof msg);
    const bool listening = msg.idiag_state == TCP_LISTEN;
    // The kernel's lookup falls back to a wildcard listener; only the row's own socket counts.
    if (msg.idiag_family == AF_INET && SameEnds(msg, *reply.ends) && listening == reply.ends->Listening) {
        reply.matched = true;
        reply.inode = msg.idiag_inode;
        reply.uid = msg.idiag_uid;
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

// One request and its answer. Returns 0, or the errno that the request failed with (ENOENT
// for a lookup without a socket, or a dump without a handler).
int Ask(const NetlinkSocket& socket, bool dump, const TConnectionEnds& ends, Reply* reply)
{
    std::vector<char> buffer(MNL_SOCKET_BUFFER_SIZE);
    nlmsghdr* header = mnl_nlmsg_put_header(buffer.data());
    header->nlmsg_type = SOCK_DIAG_BY_FAMILY;
    header->nlmsg_flags = NLM_F_REQUEST | (dump ? NLM_F_DUMP : 0);
    header->nlmsg_seq = static_cast<uint32_t>(time(nullptr)) + (dump ? 1u : 0u);
    auto* request =
        static_cast<inet_diag_req_v2*>(mnl_nlmsg_put_extra_header(header, sizeof(inet_diag_req_v2)));
    request->sdiag_family = AF_INET;
    request->sdiag_protocol = IPPROTO_TCP;
    // The dump asks for no state at all: the kernel answers at once, with nothing.
    request->idiag_states = dump ? 0u : ~0u;
    request->id.idiag_src[0] = ends.LocalAddress;
    request->id.idiag_sport = htons(ends.LocalPort);
    request->id.idiag_dst[0] = ends.RemoteAddress;
    request->id.idiag_dport = htons(ends.RemotePort);
    request->id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
    request->id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;

    const uint32_t sequence = header->nlmsg_seq;
    if (mnl_socket_sendto(socket.get(), header, header->nlmsg_len) < 0)
        return EIO;
    const uint32_t port = mnl_socket_get_portid(socket.get());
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

TSocketLookup LookUpSocket(const TConnectionEnds& ends)
{
    const NetlinkSocket socket = OpenDiagSocket();
    if (!socket)
        return {};
    Reply reply;
    reply.ends = &ends;
    const int error = Ask(socket, false, ends, &reply);
    if (error == ENOENT) {
        Reply none;
        none.ends = &ends;
        const int probe = Ask(socket, true, ends, &none);
        if (probe == ENOENT)
            return {TSocketLookup::NoDiag, 0, 0};
        return {probe == 0 ? TSocketLookup::Missing : TSocketLookup::Failed, 0, 0};
    }
    if (error != 0)
        return {};
    if (!reply.matched)
        return {TSocketLookup::Missing, 0, 0};
    return {TSocketLookup::Found, reply.inode, reply.uid};
}

}  // namespace owners
