#pragma once
// Established loopback TCP pairs held open by worker processes, for the benches that read a
// large table. Run it inside a private network namespace: the pairs fill its table.

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// Each worker spreads its pairs over listeners on 127.0.0.1..4, eight ports each from its
// own first port on, so no (source, destination) pair runs out of ephemeral ports; each stays
// within the file limit a process may have. The pool grows on demand and ends its workers
// at destruction, their pairs closed with a reset (no TIME_WAIT left behind).
class ConnectionPool final {
public:
    // `firstPort`: the first listener port, below the namespace's ephemeral port range.
    // `dualStack`: the pairs are IPv6 sockets that take IPv4 (as today's runtimes open them),
    // over listeners on :: and clients connecting to ::ffff:127.0.0.1..4, so both ends of each
    // pair carry IPv4-mapped addresses. Raises the soft file limit to the hard one.
    explicit ConnectionPool(uint16_t firstPort, bool dualStack = false);
    ~ConnectionPool();
    ConnectionPool(const ConnectionPool&) = delete;
    ConnectionPool& operator=(const ConnectionPool&) = delete;

    // Opens pairs until `pairs` are held. Returns an empty text, or what failed.
    std::string GrowTo(long pairs);
    long pairs() const { return pairs_; }

private:
    struct Worker {
        int pid;
        int release;  // closing it lets the worker end
    };
    uint16_t firstPort_;
    bool dualStack_;
    std::vector<Worker> workers_;
    long pairs_ = 0;
};

}  // namespace bench
