/*
 * Orders rows by local end, then remote end, and lays a table out as a 32-bit row count followed
 * by the rows at offset kTableCountBytes. TCP rows are copied whole; UDP rows keep only the local
 * address and port. WriteTable checks no size, so `table` must hold TableBytes for the same kind
 * and row count.
 */
#include "platform/iptables/linux/TableLayout.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include <endian.h>

namespace ostables {
namespace {

// Address and port of one end as one number whose order is the network order.
inline uint64_t EndKey(uint32_t address, uint32_t portField)
{
    return uint64_t{be32toh(address)} << 16 | be16toh(static_cast<uint16_t>(portField));
}

}  // namespace

void SortRows(std::vector<MIB_TCPROW>& rows)
{
    std::sort(rows.begin(), rows.end(), [](const MIB_TCPROW& a, const MIB_TCPROW& b) {
        const uint64_t localA = EndKey(a.dwLocalAddr, a.dwLocalPort);
        const uint64_t localB = EndKey(b.dwLocalAddr, b.dwLocalPort);
        if (localA != localB)
            return localA < localB;
        return EndKey(a.dwRemoteAddr, a.dwRemotePort) < EndKey(b.dwRemoteAddr, b.dwRemotePort);
    });
}

uint64_t TableBytes(TableKind kind, size_t rows)
{
    const uint64_t bytes = kind == TableKind::Tcp ? TcpTableBytes(rows) : UdpTableBytes(rows);
    // A size beyond 32 bits answers 0 rather than a truncated count.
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
        const MIB_UDPROW udp{row.dwLocalAddr, row.dwLocalPort};
        std::memcpy(out, &udp, sizeof udp);
        out += sizeof udp;
    }
}

}  // namespace ostables
