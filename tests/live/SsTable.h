#pragma once
// The socket table as `ss` lists it in the current network namespace, and the backend's
// raw table in the same form, for comparing the two.

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace live {

// One socket, every number in host order; the state is the table's code (0 for UDP).
struct Endpoints {
    uint32_t state = 0;
    uint32_t localAddress = 0;
    uint32_t localPort = 0;
    uint32_t remoteAddress = 0;
    uint32_t remotePort = 0;

    auto Tie() const { return std::tie(localAddress, localPort, remoteAddress, remotePort, state); }
    bool operator==(const Endpoints& other) const { return Tie() == other.Tie(); }
    bool operator<(const Endpoints& other) const { return Tie() < other.Tie(); }
};

std::string Describe(const std::vector<Endpoints>& table);

// `ss -tan4` or `ss -uan4`, parsed; nothing when ss fails or prints what we cannot read.
std::optional<std::vector<Endpoints>> SsTable(bool tcp);

// GetTcpTable / GetUdpTable through the contract's size query and read (sorted).
std::optional<std::vector<Endpoints>> BackendTable(bool tcp);

}  // namespace live
