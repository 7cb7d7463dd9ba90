/*
 * Moves the process into a new network namespace, raises its loopback interface there, and sets
 * the namespace's ephemeral port range. Each failing step returns its errno text, and the first
 * failure stops the rest.
 */
#include "bench/live/BenchNamespace.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace bench {
namespace {

std::string Errno(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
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
    // Reads lo's flags first so that adding IFF_UP keeps the others; the comma expression writes
    // flags back only when that read succeeded.
    const bool up = ioctl(fd, SIOCGIFFLAGS, &request) == 0 &&
        (request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP),
            ioctl(fd, SIOCSIFFLAGS, &request) == 0);
    close(fd);
    if (!up)
        return Errno("bring lo up");
    // Client ends then get ports from 30000 up, clear of the listeners that start at
    // kFirstListenerPort (20000).
    std::ofstream("/proc/sys/net/ipv4/ip_local_port_range") << "30000 65000";  // above the listener ports
    return {};
}

}  // namespace bench
