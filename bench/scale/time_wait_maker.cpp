// Leaves N loopback TCP connections in TIME_WAIT and exits, holding no descriptor. Each pair
// is connected, then closed client first, so the client's end waits out its time in the
// kernel (60 s) while neither end is held by a process. Pairs go in batches over listeners on
// 127.0.0.1 below the ephemeral port range. Meant for a private network namespace whose
// tcp_tw_reuse is 0, so later connections do not take over the waiting ends.
//   time-wait-maker N      prints "made N" when done
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr uint16_t kFirstPort = 1500;  // below conn-holder's listeners and the ephemeral range
constexpr int kListeners = 4;
constexpr long kBatch = 1000;

sockaddr_in Loopback(uint16_t port)
{
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

bool Fail(const char* what)
{
    std::fprintf(stderr, "time-wait-maker: %s: %s\n", what, std::strerror(errno));
    return false;
}

// One batch: `count` pairs connected, accepted, then closed client first.
bool MakeBatch(const std::vector<int>& listeners, long count)
{
    std::vector<int> clients, served;
    std::vector<int> perListener(listeners.size(), 0);
    for (long i = 0; i < count; ++i) {
        const size_t which = static_cast<size_t>(i) % listeners.size();
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in to = Loopback(static_cast<uint16_t>(kFirstPort + which));
        if (fd < 0)
            return Fail("socket");
        clients.push_back(fd);
        if (connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0)
            return Fail("connect");
        ++perListener[which];
    }
    for (size_t which = 0; which < listeners.size(); ++which) {
        for (int k = 0; k < perListener[which]; ++k) {
            const int fd = accept4(listeners[which], nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                return Fail("accept");
            served.push_back(fd);
        }
    }
    // The client's close first: its end goes to FIN_WAIT2, then to TIME_WAIT on the server's.
    for (const int fd : clients)
        close(fd);
    for (const int fd : served)
        close(fd);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    const long pairs = argc == 2 ? std::strtol(argv[1], nullptr, 10) : 0;
    if (pairs <= 0 || pairs > 1000000) {
        std::fprintf(stderr, "usage: time-wait-maker N   (1..1000000)\n");
        return 2;
    }
    rlimit limit {};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);

    std::vector<int> listeners;
    for (int p = 0; p < kListeners; ++p) {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int one = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        const sockaddr_in a = Loopback(static_cast<uint16_t>(kFirstPort + p));
        if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 || listen(fd, 4096) != 0)
            return Fail("listen") ? 0 : 1;
        listeners.push_back(fd);
    }
    for (long made = 0; made < pairs; made += kBatch) {
        if (!MakeBatch(listeners, std::min(kBatch, pairs - made)))
            return 1;
    }
    for (const int fd : listeners)
        close(fd);
    std::printf("made %ld\n", pairs);
    return 0;
}
