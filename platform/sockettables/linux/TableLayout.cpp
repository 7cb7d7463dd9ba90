#include "platform/sockettables/linux/TableLayout.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <limits>
#include <utility>

namespace sockettables {
namespace {

// The sort key is 12 bytes: local address, local port, remote address, remote port, each in
// network order. Network order keeps a field's most significant byte first in memory, so
// key byte `digit`, counted from the least significant, is a fixed byte of the row.
constexpr int kKeyBytes = 12;
constexpr size_t kRemotePort = offsetof(MIB_TCPROW, dwRemotePort);
constexpr size_t kRemoteAddr = offsetof(MIB_TCPROW, dwRemoteAddr);
constexpr size_t kLocalPort = offsetof(MIB_TCPROW, dwLocalPort);
constexpr size_t kLocalAddr = offsetof(MIB_TCPROW, dwLocalAddr);
constexpr std::array<size_t, kKeyBytes> kKeyByteOffsets = {
    kRemotePort + 1,
    kRemotePort,
    kRemoteAddr + 3,
    kRemoteAddr + 2,
    kRemoteAddr + 1,
    kRemoteAddr,
    kLocalPort + 1,
    kLocalPort,
    kLocalAddr + 3,
    kLocalAddr + 2,
    kLocalAddr + 1,
    kLocalAddr,
};

inline uint32_t KeyByte(const MIB_TCPROW& row, int digit)
{
    return reinterpret_cast<const unsigned char*>(&row)[kKeyByteOffsets[static_cast<size_t>(digit)]];
}

}  // namespace

// A stable least-significant-byte-first radix sort: linear in the rows, where a comparison
// sort of 100,000 rows costs several times more. Bytes that every row shares (loopback and
// wildcard addresses are common) take no pass.
void SortRows(std::vector<MIB_TCPROW>& rows)
{
    if (rows.size() < 2)
        return;
    std::array<std::array<uint32_t, 256>, kKeyBytes> counts {};
    for (const MIB_TCPROW& row : rows)
        for (int digit = 0; digit < kKeyBytes; ++digit)
            ++counts[static_cast<size_t>(digit)][KeyByte(row, digit)];

    thread_local std::vector<MIB_TCPROW> scratch;
    scratch.resize(rows.size());
    std::vector<MIB_TCPROW>* from = &rows;
    std::vector<MIB_TCPROW>* to = &scratch;
    for (int digit = 0; digit < kKeyBytes; ++digit) {
        auto& count = counts[static_cast<size_t>(digit)];
        if (std::find(count.begin(), count.end(), rows.size()) != count.end())
            continue;  // every row has the same byte here
        uint32_t offset = 0;
        for (uint32_t& c : count)
            offset += std::exchange(c, offset);
        for (const MIB_TCPROW& row : *from)
            (*to)[count[KeyByte(row, digit)]++] = row;
        std::swap(from, to);
    }
    if (from != &rows)
        rows.swap(scratch);
}

uint64_t TableBytes(TableKind kind, size_t rows)
{
    const uint64_t bytes = kind == TableKind::Tcp ? TcpTableBytes(rows) : UdpTableBytes(rows);
    return bytes > std::numeric_limits<uint32_t>::max() ? 0 : bytes;
}

void WriteTable(TableKind kind, const std::vector<MIB_TCPROW>& rows, void* table)
{
    auto* out = static_cast<uint8_t*>(table);
    const auto count = static_cast<uint32_t>(rows.size());
    std::memcpy(out, &count, sizeof count);
    out += kTableCountBytes;
    if (kind == TableKind::Tcp) {
        if (!rows.empty())
            std::memcpy(out, rows.data(), rows.size() * sizeof(MIB_TCPROW));
        return;
    }
    for (const MIB_TCPROW& row : rows) {
        const MIB_UDPROW udp {row.dwLocalAddr, row.dwLocalPort};
        std::memcpy(out, &udp, sizeof udp);
        out += sizeof udp;
    }
}

}  // namespace sockettables
