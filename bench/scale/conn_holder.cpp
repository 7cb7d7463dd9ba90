// Opens N established loopback TCP connection pairs and holds them until its standard
// input closes. Meant to run inside a private network namespace for the scale benches.
// The pairs are shared out over worker processes, each within the file limit it may
// have, and each worker spreads its pairs over its own listeners on 127.0.0.1..8 so no
// (source, destination) pair runs out of ephemeral ports.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kListeners = 8;
// Below the ephemeral port range, so no client end of an earlier worker holds a listener port.
constexpr uint16_t kFirstPort = 2000;

int Fail(const char* what)
{
    std::fprintf(stderr, "conn-holder: %s: %s\n", what, std::strerror(errno));
    return 1;
}

sockaddr_in Loopback(int host, uint16_t port)
{
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(0x7F000000u | static_cast<uint32_t>(host));
    return a;
}

// Opens and holds `pairs` connections; listener ports start at firstPort.
int HoldPairs(long pairs, uint16_t firstPort, int readyFd)
{
    std::vector<int> listeners;
    for (int i = 0; i < kListeners; ++i) {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0)
            return Fail("socket");
        int one = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a = Loopback(1 + i, static_cast<uint16_t>(firstPort + i));
        if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
            return Fail("bind");
        if (listen(fd, 4096) != 0)
            return Fail("listen");
        listeners.push_back(fd);
    }
    std::vector<int> held;
    held.reserve(static_cast<size_t>(pairs) * 2);
    for (long n = 0; n < pairs; ++n) {
        const int i = static_cast<int>(n % kListeners);
        int c = socket(AF_INET, SOCK_STREAM, 0);
        if (c < 0)
            return Fail("socket");
        sockaddr_in a = Loopback(1 + i, static_cast<uint16_t>(firstPort + i));
        if (connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
            return Fail("connect");
        int s = accept(listeners[static_cast<size_t>(i)], nullptr, nullptr);
        if (s < 0)
            return Fail("accept");
        // Closed with a reset at the end: no TIME_WAIT left for the next measurement.
        const linger reset {1, 0};
        setsockopt(c, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        held.push_back(c);
        held.push_back(s);
    }
    const char ok = 1;
    if (write(readyFd, &ok, 1) != 1)
        return Fail("write");
    char buf[64];
    while (read(STDIN_FILENO, buf, sizeof buf) > 0) { }
    for (int fd : held)
        close(fd);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: conn-holder N\n");
        return 2;
    }
    const long pairs = std::strtol(argv[1], nullptr, 10);
    if (pairs <= 0 || pairs > 500000) {
        std::fprintf(stderr, "conn-holder: N must be 1..500000\n");
        return 2;
    }
    rlimit lim {};
    getrlimit(RLIMIT_NOFILE, &lim);
    lim.rlim_cur = lim.rlim_max;
    setrlimit(RLIMIT_NOFILE, &lim);
    const long perWorker = std::max(1L, static_cast<long>(lim.rlim_cur - 64) / 2);
    const long workers = (pairs + perWorker - 1) / perWorker;

    int ready[2];
    if (pipe(ready) != 0)
        return Fail("pipe");
    std::vector<pid_t> children;
    for (long w = 0; w < workers; ++w) {
        const long share = std::min(perWorker, pairs - w * perWorker);
        const pid_t pid = fork();
        if (pid < 0)
            return Fail("fork");
        if (pid == 0) {
            close(ready[0]);
            const int failed = HoldPairs(share, static_cast<uint16_t>(kFirstPort + w * kListeners), ready[1]);
            // The parent waits for one byte from every worker: a failed one says so.
            const char no = 0;
            if (failed != 0 && write(ready[1], &no, 1) != 1) { }
            _exit(failed);
        }
        children.push_back(pid);
    }
    close(ready[1]);
    for (long w = 0; w < workers; ++w) {
        char ok = 0;
        if (read(ready[0], &ok, 1) != 1 || ok != 1) {
            std::fprintf(stderr, "conn-holder: a worker failed\n");
            for (pid_t pid : children)
                kill(pid, SIGTERM);
            return 1;
        }
    }
    std::printf("ready %ld\n", pairs);
    std::fflush(stdout);
    // The workers share this standard input: they end when it closes.
    for (pid_t pid : children)
        waitpid(pid, nullptr, 0);
    return 0;
}
