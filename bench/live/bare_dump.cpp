// The bare netlink sock_diag dump of the kernel's TCP table of both families (the IPv6 sockets
// carry IPv4 connections the table holds) as the refresh asks for it: one TCPDIAG_GETSOCK
// request, which the kernel answers in one walk of its socket hash. Counts the sockets and
// prints the count; with --time prints the dump's wall time in microseconds instead. Every
// state, or with --listed the listening and established sockets only; with --two-dumps the
// two SOCK_DIAG_BY_FAMILY dumps, IPv4 then IPv6, a walk of the hash each (a kernel that refuses
// the one request gets these). Nothing else: a floor for the cost of reading the table.
//   bare-dump [--time] [--listed] [--two-dumps]

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/linux/FileDescriptor.h"
#include "platform/sockettables/linux/TcpStates.h"

namespace {

struct Request {
    nlmsghdr header;
    inet_diag_req_v2 body;
};

struct BothFamiliesRequest {
    nlmsghdr header;
    inet_diag_req body;
};

alignas(nlmsghdr) unsigned char buffer[64 * 1024];

constexpr uint32_t kEveryState = ~0u;

// Sockets in the dump of `family` (AF_UNSPEC: both, in one request), or -1 on any failure.
long Dump(int family, uint32_t states)
{
    posix::FileDescriptor fd(socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_SOCK_DIAG));
    if (fd.get() < 0)
        return -1;
    const int bytes = 1 << 20;
    if (setsockopt(fd.get(), SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes) != 0)
        setsockopt(fd.get(), SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);

    Request request {};
    request.header.nlmsg_len = sizeof request;
    request.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    request.header.nlmsg_seq = 1;
    request.body.sdiag_family = static_cast<uint8_t>(family);
    request.body.sdiag_protocol = IPPROTO_TCP;
    request.body.idiag_states = states;
    BothFamiliesRequest both {};
    both.header.nlmsg_len = sizeof both;
    both.header.nlmsg_type = TCPDIAG_GETSOCK;
    both.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    both.header.nlmsg_seq = 1;
    both.body.idiag_family = AF_UNSPEC;
    both.body.idiag_states = states;
    const bool one = family == AF_UNSPEC;
    const void* message = one ? static_cast<const void*>(&both) : &request;
    const size_t size = one ? sizeof both : sizeof request;
    sockaddr_nl kernel {};
    kernel.nl_family = AF_NETLINK;
    if (sendto(fd.get(), message, size, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) !=
        static_cast<ssize_t>(size))
        return -1;

    long count = 0;
    for (;;) {
        const ssize_t got = recv(fd.get(), buffer, sizeof buffer, 0);
        if (got <= 0)
            return -1;
        int left = static_cast<int>(got);
        for (auto* h = reinterpret_cast<nlmsghdr*>(buffer); NLMSG_OK(h, left); h = NLMSG_NEXT(h, left)) {
            if (h->nlmsg_type == NLMSG_DONE)
                return count;
            if (h->nlmsg_type == NLMSG_ERROR)
                return -1;
            ++count;
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    bool timed = false;
    bool two = false;
    uint32_t states = kEveryState;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--time") == 0) {
            timed = true;
        } else if (std::strcmp(argv[i], "--listed") == 0) {
            states = sockettables::kListedKernelTcpStates;
        } else if (std::strcmp(argv[i], "--two-dumps") == 0) {
            two = true;
        } else {
            std::fprintf(stderr, "usage: bare-dump [--time] [--listed] [--two-dumps]\n");
            return 2;
        }
    }
    const auto start = std::chrono::steady_clock::now();
    long count = Dump(two ? AF_INET : AF_UNSPEC, states);
    if (two) {
        const long ipv6 = count < 0 ? -1 : Dump(AF_INET6, states);
        count = ipv6 < 0 ? -1 : count + ipv6;
    }
    const auto took = std::chrono::steady_clock::now() - start;
    if (count < 0) {
        std::fprintf(stderr, "bare-dump: the dump failed\n");
        return 1;
    }
    if (timed)
        std::printf("%lld\n",
            static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(took).count()));
    else
        std::printf("%ld\n", count);
    return 0;
}
