#pragma once
// A private network namespace full of established loopback connections, for the bench.

#include <string>
#include <vector>

namespace bench {

// Enters a new network namespace with loopback up and a wide ephemeral port range.
// Returns an empty text, or what failed.
std::string EnterBenchNamespace();

// Established pairs held open by worker processes in the same namespace, each within the
// file limit a process may have; grows on demand, ends the workers at destruction.
class ConnectionPool final {
public:
    ConnectionPool() = default;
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
    std::vector<Worker> workers_;
    long pairs_ = 0;
};

}  // namespace bench
