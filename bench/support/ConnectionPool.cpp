/*
 * Holds a growing number of established loopback TCP pairs open across forked workers, so that no
 * single process needs more descriptors than its limit allows. GrowTo forks one worker at a time.
 * Each worker binds its own block of listener ports, connects and accepts its share of pairs,
 * reports over a ready pipe, then blocks on a release pipe. The parent keeps each worker's pid and
 * release write end; the destructor closes those ends, which lets the workers exit, and reaps
 * them. Pairs only grow, and each new worker takes the next port block, so blocks never overlap.
 */
#include "bench/support/ConnectionPool.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {
namespace {

// Four hosts by eight ports give 32 listener ends per IPv4 worker.
constexpr int kHosts = 4;
constexpr int kPortsPerHost = 8;

std::string Errno(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

sockaddr_in Loopback(int host, uint16_t port)
{
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    // host goes in the low byte: host 3 gives 127.0.0.3.
    a.sin_addr.s_addr = htonl(0x7F000000u | static_cast<uint32_t>(host));
    return a;
}

// The same end as an IPv6 socket reaches it: ::ffff:127.0.0.host, or :: for host 0.
sockaddr_in6 MappedLoopback(int host, uint16_t port)
{
    sockaddr_in6 a {};
    a.sin6_family = AF_INET6;
    a.sin6_port = htons(port);
    if (host != 0) {
        // An IPv4-mapped address has 0xff in bytes 10 and 11 and the IPv4 address in the last
        // four; host 0 leaves all bytes zero, the wildcard ::.
        a.sin6_addr.s6_addr[10] = 0xff;
        a.sin6_addr.s6_addr[11] = 0xff;
        const uint32_t ipv4 = htonl(0x7F000000u | static_cast<uint32_t>(host));
        std::memcpy(&a.sin6_addr.s6_addr[12], &ipv4, sizeof ipv4);
    }
    return a;
}

// A socket of the pool's family; an IPv6 one takes IPv4 too, whatever the machine's default.
int OpenSocket(bool dualStack)
{
    const int fd = socket(dualStack ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int off = 0;
    // IPV6_V6ONLY is turned off so the socket also takes IPv4.
    if (fd >= 0 && dualStack)
        setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
    return fd;
}

bool BindAndListen(int fd, bool dualStack, int host, uint16_t port)
{
    if (dualStack) {
        const sockaddr_in6 a = MappedLoopback(0, port);  // ::, taking every 127.0.0.x
        return bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0 && listen(fd, 4096) == 0;
    }
    const sockaddr_in a = Loopback(host, port);
    return bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0 && listen(fd, 4096) == 0;
}

bool Connect(int fd, bool dualStack, int host, uint16_t port)
{
    if (dualStack) {
        const sockaddr_in6 to = MappedLoopback(host, port);
        return connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0;
    }
    const sockaddr_in to = Loopback(host, port);
    return connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0;
}

// In a worker: opens `pairs` established pairs over listeners on 127.0.0.1..4 (one listener
// on :: per port when dual-stack) from `firstPort` on, and keeps them open until the process
// ends.
bool HoldPairs(long pairs, uint16_t firstPort, bool dualStack)
{
    std::vector<int> listeners;
    // Dual-stack makes one pass of eight listeners on ::; IPv4 makes four passes, one per host.
    for (int host = 1; host <= (dualStack ? 1 : kHosts); ++host) {
        for (int p = 0; p < kPortsPerHost; ++p) {
            const int fd = OpenSocket(dualStack);
            if (fd < 0)
                return false;
            const int one = 1;
            setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
            if (!BindAndListen(fd, dualStack, host, static_cast<uint16_t>(firstPort + p)))
                return false;
            listeners.push_back(fd);
        }
    }
    // ends stays 32 in both modes. For i = 13: which = 13, host 2, port firstPort+5, and the
    // listener index is 13 in IPv4 or 13 % 8 = 5 in dual-stack, the :: listener on the same port.
    const size_t ends = kHosts * kPortsPerHost;
    for (long i = 0; i < pairs; ++i) {
        const size_t which = static_cast<size_t>(i) % ends;
        const int host = 1 + static_cast<int>(which) / kPortsPerHost;
        const auto port = static_cast<uint16_t>(firstPort + which % kPortsPerHost);
        const int fd = OpenSocket(dualStack);
        if (fd < 0 || !Connect(fd, dualStack, host, port))
            return false;
        // Closed with a reset when the worker ends: no TIME_WAIT left for the next measurement.
        const linger reset {1, 0};
        setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        // Each connect is accepted at once, so a backlog never holds more than one. The accepted
        // socket is never closed and stays open until the worker exits.
        if (accept4(listeners[which % listeners.size()], nullptr, nullptr, SOCK_CLOEXEC) < 0)
            return false;
    }
    return true;
}

}  // namespace

ConnectionPool::ConnectionPool(uint16_t firstPort, bool dualStack)
    : firstPort_(firstPort),
      dualStack_(dualStack)
{
    rlimit limit {};
    getrlimit(RLIMIT_NOFILE, &limit);
    // Raises the soft descriptor limit to the hard one; workers inherit it through fork.
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

ConnectionPool::~ConnectionPool()
{
    // Closing a worker's release end ends its wait; waitpid then reaps it, one worker after
    // another.
    for (const Worker& w : workers_) {
        close(w.release);
        waitpid(w.pid, nullptr, 0);
    }
}

std::string ConnectionPool::GrowTo(long pairs)
{
    rlimit limit {};
    getrlimit(RLIMIT_NOFILE, &limit);
    // Each pair costs two descriptors in its worker, with 256 kept aside. A soft limit of 65536
    // gives (65536-256)/2 = 32640, capped at 20000.
    const long perWorker = std::min<long>(20000, (static_cast<long>(limit.rlim_cur) - 256) / 2);
    if (perWorker < 1)
        return "the file limit leaves a worker no room for connections";
    while (pairs_ < pairs) {
        const long share = std::min(perWorker, pairs - pairs_);
        // Worker k listens on firstPort_+8k to firstPort_+8k+7.
        const auto firstPort = static_cast<uint16_t>(firstPort_ + workers_.size() * kPortsPerHost);
        int ready[2], release[2];
        // O_CLOEXEC keeps these ends out of programs that later children exec, so no such program
        // holds a release pipe open.
        if (pipe2(ready, O_CLOEXEC) != 0)
            return Errno("pipe");
        if (pipe2(release, O_CLOEXEC) != 0) {
            const std::string error = Errno("pipe");
            close(ready[0]);
            close(ready[1]);
            return error;
        }
        const pid_t pid = fork();
        if (pid < 0) {
            const std::string error = Errno("fork");
            for (const int fd : {ready[0], ready[1], release[0], release[1]})
                close(fd);
            return error;
        }
        if (pid == 0) {
            // Earlier workers end when their release pipe closes: hold none of them open.
            for (const Worker& w : workers_)
                close(w.release);
            close(ready[0]);
            close(release[1]);
            const bool held = HoldPairs(share, firstPort, dualStack_);
            if (!held)
                std::fprintf(stderr, "connection pool worker: %s\n", std::strerror(errno));
            const char status = held ? 'y' : 'n';
            if (write(ready[1], &status, 1) != 1)
                _exit(1);
            char ignored;
            // Blocks until the parent closes the write end, which makes read return 0.
            while (read(release[0], &ignored, 1) > 0) { }
            _exit(0);
        }
        // Without these closes, a worker that died would leave the ready read blocked, and a
        // release pipe would never reach end of file.
        close(ready[1]);
        close(release[0]);
        // The worker is recorded before its answer, so the destructor reaps it even when it
        // failed.
        workers_.push_back({pid, release[1]});
        char status = 'n';
        const bool ok = read(ready[0], &status, 1) == 1 && status == 'y';
        close(ready[0]);
        if (!ok)
            return "a worker could not open its connections (" + std::to_string(share) + " pairs)";
        // pairs_ grows only after a worker confirms; on failure it keeps the last confirmed count.
        pairs_ += share;
    }
    return {};
}

}  // namespace bench
