// Opens N established loopback TCP connection pairs and holds them until its standard
// input closes (none for N = 0: the empty namespace). Meant to run inside a private network
// namespace for the scale benches.
// usage: conn-holder [--dual-stack] N [FIRST_PORT]; two holders at once take first ports far
// apart. --dual-stack: the pairs are IPv6 sockets carrying IPv4 connections (ConnectionPool).
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "bench/support/ConnectionPool.h"

namespace {

// Below the ephemeral port range (10000 on, pairs.sh), so no client end of an earlier worker
// holds a listener port.
constexpr uint16_t kFirstPort = 2000;

}  // namespace

int main(int argc, char** argv)
{
    const bool dualStack = argc > 1 && std::string(argv[1]) == "--dual-stack";
    if (dualStack) {
        --argc;
        ++argv;
    }
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: conn-holder [--dual-stack] N [FIRST_PORT]\n");
        return 2;
    }
    const long pairs = std::strtol(argv[1], nullptr, 10);
    if (pairs < 0 || pairs > 500000) {
        std::fprintf(stderr, "conn-holder: N must be 0..500000\n");
        return 2;
    }
    const long firstPort = argc == 3 ? std::strtol(argv[2], nullptr, 10) : kFirstPort;
    if (firstPort < 1024 || firstPort > 9000) {
        std::fprintf(stderr, "conn-holder: FIRST_PORT must be 1024..9000\n");
        return 2;
    }
    bench::ConnectionPool pool(static_cast<uint16_t>(firstPort), dualStack);
    const std::string failure = pool.GrowTo(pairs);
    if (!failure.empty()) {
        std::fprintf(stderr, "conn-holder: %s\n", failure.c_str());
        return 1;
    }
    std::printf("ready %ld\n", pairs);
    std::fflush(stdout);
    char buffer[64];
    while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) { }
    return 0;
}
