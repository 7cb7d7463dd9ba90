#pragma once
// The input layout of the sock_diag reply fuzz target, for building seeds from captured
// datagrams.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace fuzzseed {

constexpr size_t kDiagHeaderBytes = 9;
constexpr size_t kDiagMaxCuts = 15;

// The families a dump asked for, as the input's first byte holds them.
enum class DiagDumpOf : uint8_t { Inet = 0, Inet6 = 2, Both = 4 };

// One input: the table, the families dumped, the dump's sequence number and port id, and the datagrams in
// the order received. Datagrams beyond the cut points the layout has room for join the last.
inline std::vector<uint8_t> DiagInput(bool udp, DiagDumpOf families, uint32_t seq, uint32_t portid,
    const std::vector<std::vector<uint8_t>>& datagrams)
{
    const size_t cuts = datagrams.empty() ? 0 : std::min(datagrams.size() - 1, kDiagMaxCuts);
    std::vector<uint8_t> out;
    out.push_back(static_cast<uint8_t>((udp ? 1 : 0) | static_cast<size_t>(families) | cuts << 4));
    for (const uint32_t value : {seq, portid})
        for (int shift = 0; shift < 32; shift += 8)
            out.push_back(static_cast<uint8_t>(value >> shift));
    for (size_t i = 0; i < cuts; ++i) {
        out.push_back(static_cast<uint8_t>(datagrams[i].size()));
        out.push_back(static_cast<uint8_t>(datagrams[i].size() >> 8));
    }
    for (const auto& datagram : datagrams)
        out.insert(out.end(), datagram.begin(), datagram.end());
    return out;
}

}  // namespace fuzzseed
