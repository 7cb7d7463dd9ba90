#include "bench/live/BenchNamespace.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {
namespace {

// Listeners on 127.0.0.1..4, ports 20000..20007 each: enough distinct destinations that
// ephemeral ports never run out.
constexpr int kHosts = 4;
constexpr int kPortsPerHost = 8;
constexpr uint16_t kFirstPort = 20000;

std::string Errno(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

sockaddr_in Loopback(int host, uint16_t port)
{
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(0x7F000000u | static_cast<uint32_t>(host));
    return a;
}

// In a worker: opens `pairs` established pairs over listeners on 127.0.0.1..4 from
// `firstPort` on, and keeps them open until the process ends.
bool HoldPairs(long pairs, uint16_t firstPort)
{
    std::vector<int> listeners;
    for (int host = 1; host <= kHosts; ++host) {
        for (int p = 0; p < kPortsPerHost; ++p) {
            const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const sockaddr_in a = Loopback(host, static_cast<uint16_t>(firstPort + p));
            if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 ||
                listen(fd, 1024) != 0)
                return false;
            listeners.push_back(fd);
        }
    }
    for (long i = 0; i < pairs; ++i) {
        const size_t which = static_cast<size_t>(i) % listeners.size();
        const int host = 1 + static_cast<int>(which) / kPortsPerHost;
        const auto port = static_cast<uint16_t>(firstPort + which % kPortsPerHost);
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in to = Loopback(host, port);
        if (fd < 0 || connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0)
            return false;
        if (accept4(listeners[which], nullptr, nullptr, SOCK_CLOEXEC) < 0)
            return false;
    }
    return true;
}

}  // namespace

std::string EnterBenchNamespace()
{
    if (unshare(CLONE_NEWNET) != 0)
        return Errno("unshare(CLONE_NEWNET) (the bench needs root)");
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Errno("socket");
    ifreq request {};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    const bool up = ioctl(fd, SIOCGIFFLAGS, &request) == 0 &&
        (request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP),
            ioctl(fd, SIOCSIFFLAGS, &request) == 0);
    close(fd);
    if (!up)
        return Errno("bring lo up");
    std::ofstream("/proc/sys/net/ipv4/ip_local_port_range") << "30000 65000";  // above the listener ports
    // Raise the soft file limit to the hard one; workers stay below it.
    rlimit limit {};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    return {};
}

ConnectionPool::~ConnectionPool()
{
    for (const Worker& w : workers_) {
        close(w.release);
        waitpid(w.pid, nullptr, 0);
    }
}

std::string ConnectionPool::GrowTo(long pairs)
{
    rlimit limit {};
    getrlimit(RLIMIT_NOFILE, &limit);
    const long perWorker = std::min<long>(20000, (static_cast<long>(limit.rlim_cur) - 256) / 2);
    while (pairs_ < pairs) {
        const long share = std::min(perWorker, pairs - pairs_);
        const auto firstPort = static_cast<uint16_t>(kFirstPort + workers_.size() * kPortsPerHost);
        int ready[2], release[2];
        if (pipe2(ready, O_CLOEXEC) != 0 || pipe2(release, O_CLOEXEC) != 0)
            return Errno("pipe");
        const pid_t pid = fork();
        if (pid < 0)
            return Errno("fork");
        if (pid == 0) {
            // Earlier workers end when their release pipe closes: hold none of them open.
            for (const Worker& w : workers_)
                close(w.release);
            close(ready[0]);
            close(release[1]);
            const bool held = HoldPairs(share, firstPort);
            if (!held)
                std::fprintf(stderr, "live_bench worker: %s\n", std::strerror(errno));
            const char status = held ? 'y' : 'n';
            if (write(ready[1], &status, 1) != 1)
                _exit(1);
            char ignored;
            while (read(release[0], &ignored, 1) > 0) { }
            _exit(0);
        }
        close(ready[1]);
        close(release[0]);
        workers_.push_back({pid, release[1]});
        char status = 'n';
        const bool ok = read(ready[0], &status, 1) == 1 && status == 'y';
        close(ready[0]);
        if (!ok)
            return "a worker could not open its connections (" + std::to_string(share) + " pairs)";
        pairs_ += share;
    }
    return {};
}

}  // namespace bench
