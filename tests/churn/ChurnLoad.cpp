// A bounded load of loopback sockets that come and go without pause, for reading the tables
// while they change: TCP listeners on ports 30000..30007 (30008 opened and closed in turn),
// connections to them from client ports 40000..40255, each reset after a short life, and
// UDP sockets on ports 50000..50007 bound and closed in turn. Run it in a network namespace
// of its own. It stops by itself after --seconds or --connections, on SIGTERM, and when its
// parent dies.
//   churn_load [--seconds S] [--connections N]
// Prints "ready" once the listeners are open, and a summary on stderr at the end.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <thread>
#include <utility>
#include <vector>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>

#include "tests/live/Sockets.h"

namespace {

using live::Socket;

constexpr uint16_t kListenerPort = 30000;
constexpr int kListeners = 8;
constexpr uint16_t kToggledListenerPort = kListenerPort + kListeners;
constexpr uint16_t kClientPort = 40000;
constexpr int kClientPorts = 256;
constexpr uint16_t kUdpPort = 50000;
constexpr int kUdpPorts = 8;
constexpr size_t kMaxOpen = 64;  // connections open at once; below kClientPorts

volatile sig_atomic_t stopRequested = 0;
void RequestStop(int)
{
    stopRequested = 1;
}

// Closes with a reset, so the port is free again at once (no TIME_WAIT).
void Reset(Socket& s)
{
    const linger abort {1, 0};
    setsockopt(s.fd(), SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    s.Close();
}

bool ParseCount(const char* text, long max, long& value)
{
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return *end == '\0' && value > 0 && value <= max;
}

}  // namespace

int main(int argc, char** argv)
{
    long seconds = 30;
    long connections = 1000000;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--seconds") == 0 && hasValue && ParseCount(argv[i + 1], 3600, seconds)) {
            ++i;
        } else if (std::strcmp(argv[i], "--connections") == 0 && hasValue &&
            ParseCount(argv[i + 1], 100000000, connections)) {
            ++i;
        } else {
            std::fprintf(stderr, "usage: churn_load [--seconds S] [--connections N]\n");
            return 2;
        }
    }
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    signal(SIGTERM, RequestStop);  // ends the loop, so the summary is still printed

    std::vector<Socket> listeners;
    for (int i = 0; i < kListeners; ++i) {
        listeners.push_back(live::TcpListen("127.0.0.1", static_cast<uint16_t>(kListenerPort + i), 256));
        if (!listeners.back().valid()) {
            std::fprintf(stderr, "churn_load: %s\n", live::LastSocketError().c_str());
            return 1;
        }
    }
    std::printf("ready\n");
    std::fflush(stdout);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    std::deque<std::pair<Socket, Socket>> open;
    Socket toggled;
    std::vector<Socket> udp(kUdpPorts);
    long opened = 0;
    long failures = 0;
    for (long step = 0; !stopRequested && opened < connections && std::chrono::steady_clock::now() < deadline;
         ++step) {
        if (open.size() >= kMaxOpen) {
            Reset(open.front().first);
            open.front().second.Close();
            open.pop_front();
        }
        const auto clientPort = static_cast<uint16_t>(kClientPort + step % kClientPorts);
        const int target = static_cast<int>(step % kListeners);
        Socket client = live::TcpConnect(
            "127.0.0.1", clientPort, "127.0.0.1", static_cast<uint16_t>(kListenerPort + target));
        Socket served = client.valid() ? live::Accept(listeners[static_cast<size_t>(target)]) : Socket();
        if (client.valid() && served.valid()) {
            open.emplace_back(std::move(client), std::move(served));
            ++opened;
        } else {
            ++failures;
        }
        if (step % 16 == 0) {
            if (toggled.valid())
                toggled.Close();
            else
                toggled = live::TcpListen("127.0.0.1", kToggledListenerPort);
            Socket& u = udp[static_cast<size_t>(step / 16 % kUdpPorts)];
            if (u.valid())
                u.Close();
            else
                u = live::UdpBind("127.0.0.1", static_cast<uint16_t>(kUdpPort + step / 16 % kUdpPorts));
        }
        // Leaves the reader a share of the two cores.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    std::fprintf(stderr, "churn_load: %ld connections opened, %ld attempts failed\n", opened, failures);
    return 0;
}
