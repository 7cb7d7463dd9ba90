/*
 * Moves the process into private network namespaces for the kernel tests. PrepareNamespaces first
 * tries a plain network unshare. If that is refused, it enters a new user namespace whose root
 * maps to the caller, then a network namespace inside it. The file-level text records why
 * namespaces cannot be used, and it is cleared once a preparation succeeds. EnterFreshNamespace
 * refuses while that text is set; otherwise it makes another network namespace and brings its
 * loopback interface up.
 */
#include "tests/live/Namespace.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace live {
namespace {

// Starts non-empty, so EnterFreshNamespace refuses until PrepareNamespaces has run and succeeded.
std::string unavailable = "namespaces not prepared";

std::string Errno(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

bool WriteFile(const char* path, const std::string& text)
{
    std::ofstream file(path);
    file << text;
    file.flush();
    return static_cast<bool>(file);
}

std::string BringLoopbackUp()
{
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Errno("socket for ioctl");
    ifreq request {};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    std::string failure;
    if (ioctl(fd, SIOCGIFFLAGS, &request) != 0) {
        failure = Errno("SIOCGIFFLAGS lo");
    } else {
        // Keeps the interface's current flags and adds up and running; writing IFF_UP alone would
        // clear the others.
        request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP | IFF_RUNNING);
        if (ioctl(fd, SIOCSIFFLAGS, &request) != 0)
            failure = Errno("SIOCSIFFLAGS lo");
    }
    close(fd);
    return failure;
}

}  // namespace

std::string PrepareNamespaces()
{
    if (unshare(CLONE_NEWNET) == 0) {
        unavailable.clear();
        return {};
    }
    // Saved before the second unshare overwrites errno, so the reported reason carries both
    // failures.
    const std::string asRoot = Errno("unshare(CLONE_NEWNET)");
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) {
        unavailable = asRoot + "; " + Errno("unshare(CLONE_NEWUSER|CLONE_NEWNET)");
        return unavailable;
    }
    // setgroups must be denied before the gid map may be written; each map sends id 0 inside to
    // the caller's effective id, one id long, so uid 1000 gives "0 1000 1".
    if (!WriteFile("/proc/self/setgroups", "deny") ||
        !WriteFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !WriteFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
        unavailable = "user namespace entered but its id maps could not be written";
        return unavailable;
    }
    unavailable.clear();
    return {};
}

std::string EnterFreshNamespace()
{
    if (!unavailable.empty())
        return unavailable;
    // Each call makes a new namespace, so a test sees only the sockets opened after it.
    if (unshare(CLONE_NEWNET) != 0)
        return Errno("unshare(CLONE_NEWNET)");
    return BringLoopbackUp();
}

const std::string& NamespaceUnavailable()
{
    return unavailable;
}

}  // namespace live
