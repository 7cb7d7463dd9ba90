/*
 * Provides the kernel transport over libmnl's sock_diag netlink socket, plus a process-wide
 * override that tests can install. MnlTransport owns the mnl_socket through a unique_ptr whose
 * deleter closes it. Open creates the socket, sizes its receive buffer and sets a receive timeout;
 * Bind takes a port id; Send and Recv turn failures into negated errno values. TransportInUse
 * prefers an installed test transport over the table's own, and OpenDiag runs Open then Bind,
 * mapping the first failure through ResultOfOpen.
 */
#include "platform/sockettables/linux/sockdiag/Transport.h"

#include <atomic>
#include <cerrno>
#include <memory>

#include <libmnl/libmnl.h>
#include <linux/netlink.h>
#include <sys/socket.h>
#include <sys/time.h>

#include "platform/sockettables/SocketTables.h"
#include "platform/sockettables/kit/ErrnoResults.h"
#include "platform/sockettables/linux/sockdiag/Missing.h"

namespace sockettables {
namespace {

struct MnlCloser {
    void operator()(mnl_socket* socket) const { mnl_socket_close(socket); }
};

// The kernel's sock_diag socket through libmnl.
class MnlTransport final : public DiagTransport {
public:
    explicit MnlTransport(int timeoutSeconds) : timeoutSeconds_(timeoutSeconds) { }

    int Open() override
    {
        // reset closes any socket left from an earlier Open before keeping the new one.
        socket_.reset(mnl_socket_open2(NETLINK_SOCK_DIAG, SOCK_CLOEXEC));
        if (!socket_)
            return errno;
        const int fd = mnl_socket_get_fd(socket_.get());
        // A large receive buffer lets the kernel fill whole datagrams without waiting for
        // us; FORCE needs CAP_NET_ADMIN, the plain one is capped by rmem_max.
        const int bytes = 1 << 20;
        // When the forced size is refused, the plain request is made instead; its result is not
        // checked, and Open succeeds either way.
        if (setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes) != 0)
            setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
        const timeval timeout {timeoutSeconds_, 0};
        // With SO_RCVTIMEO a blocked receive fails after the timeout instead of waiting for ever;
        // this call's result is not checked either.
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        return 0;
    }

    int Bind(uint32_t* portid) override
    {
        // MNL_SOCKET_AUTOPID has the kernel choose the port id, which is read back on the next
        // line.
        if (mnl_socket_bind(socket_.get(), 0, MNL_SOCKET_AUTOPID) < 0)
            return errno;
        *portid = mnl_socket_get_portid(socket_.get());
        return 0;
    }

    ssize_t Send(const void* data, size_t size) override
    {
        const ssize_t sent = mnl_socket_sendto(socket_.get(), data, size);
        return sent < 0 ? -errno : sent;
    }

    ssize_t Recv(void* buffer, size_t size) override
    {
        // libmnl reports a datagram cut by MSG_TRUNC as ENOSPC.
        const ssize_t got = mnl_socket_recvfrom(socket_.get(), buffer, size);
        if (got < 0)
            return errno == ENOSPC ? -EMSGSIZE : -errno;
        return got;
    }

    void Close() override { socket_.reset(); }

private:
    const int timeoutSeconds_;
    std::unique_ptr<mnl_socket, MnlCloser> socket_;
};

// Stored with release and loaded with acquire, so a thread that sees the pointer also sees the
// transport it points to fully built.
std::atomic<DiagTransport*> testTransport {nullptr};

}  // namespace

std::unique_ptr<DiagTransport> MakeKernelTransport(int timeoutSeconds)
{
    return std::make_unique<MnlTransport>(timeoutSeconds);
}

DiagTransport& TransportInUse(DiagTransport& own)
{
    DiagTransport* const test = testTransport.load(std::memory_order_acquire);
    return test ? *test : own;
}

void SetDiagTransport(DiagTransport* transport)
{
    testTransport.store(transport, std::memory_order_release);
}

uint32_t OpenDiag(DiagTransport& transport, uint32_t& portid)
{
    // Both steps return 0 on success. After a failed Bind the socket stays open, for the caller's
    // DiagSession to close.
    if (const int error = transport.Open())
        return ResultOfOpen(error);
    if (const int error = transport.Bind(&portid))
        return ResultOfOpen(error);
    return NO_ERROR;
}

}  // namespace sockettables
