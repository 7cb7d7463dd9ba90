/*
 * Lays out backend rows as the contract's table bytes: a 32-bit count, then from kTableCountBytes
 * on either whole TCP rows or UDP rows holding only the local end.
 */
#include "platform/sockettables/kit/TableLayout.h"

#include <cstring>
#include <limits>

namespace sockettables {

uint64_t TableBytes(TableKind kind, size_t rows)
{
    const uint64_t bytes = kind == TableKind::Tcp ? TcpTableBytes(rows) : UdpTableBytes(rows);
    // A size past 32 bits collapses to 0, as the header promises.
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
