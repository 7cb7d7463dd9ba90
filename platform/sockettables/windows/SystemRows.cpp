/*
 * Turns the rows of the IP helper library's four socket tables into MIB_TCPROW rows. Each
 * SystemTableShape pairs a sorted call with its table's row offset, its row size and a converter.
 * TakeRows checks the table's count against the bytes filled, then applies the converter to each
 * row. IPv4 rows are copied as they are, UDP keeping only the local end, while IPv6 rows pass
 * through Ipv4RowOf and are kept only when it gives an IPv4 row.
 */
#include "platform/sockettables/windows/SystemRows.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "platform/sockettables/kit/Ipv4Row.h"
#include "platform/sockettables/kit/TableLayout.h"

namespace sockettables {
namespace {

std::array<uint8_t, 16> BytesOf(const IN6_ADDR& address)
{
    std::array<uint8_t, 16> bytes;
    // IN6_ADDR is exactly 16 bytes, so the copy fills the whole array and leaves no byte
    // uninitialised.
    static_assert(sizeof address == bytes.size());
    std::memcpy(bytes.data(), &address, bytes.size());
    return bytes;
}

template <typename Row> Row RowAt(const unsigned char* bytes)
{
    Row row;
    // memcpy rather than a cast, because a row may sit at any alignment in the byte buffer.
    std::memcpy(&row, bytes, sizeof row);
    return row;
}

bool Tcp4Row(const unsigned char* bytes, MIB_TCPROW& out)
{
    out = RowAt<MIB_TCPROW>(bytes);
    return true;
}

bool Udp4Row(const unsigned char* bytes, MIB_TCPROW& out)
{
    const auto row = RowAt<MIB_UDPROW>(bytes);
    // Cleared first, so the remote address, remote port and state are all zero for a UDP row,
    // which has only a local end.
    out = {};
    out.dwLocalAddr = row.dwLocalAddr;
    out.dwLocalPort = row.dwLocalPort;
    return true;
}

bool MappedRow(const Ipv6Row& ipv6, MIB_TCPROW& out)
{
    // When Ipv4RowOf gives no row, `out` keeps its old value and the false result makes TakeRows
    // skip it.
    const std::optional<MIB_TCPROW> ipv4 = Ipv4RowOf(ipv6);
    if (ipv4)
        out = *ipv4;
    return ipv4.has_value();
}

bool Tcp6Row(const unsigned char* bytes, MIB_TCPROW& out)
{
    const auto row = RowAt<MIB_TCP6ROW>(bytes);
    Ipv6Row ipv6;
    ipv6.State = static_cast<DWORD>(row.State);
    ipv6.LocalAddr = BytesOf(row.LocalAddr);
    ipv6.LocalPort = row.dwLocalPort;
    ipv6.RemoteAddr = BytesOf(row.RemoteAddr);
    ipv6.RemotePort = row.dwRemotePort;
    // The IPv6 table holds no v6-only flag, so Ipv4RowOf is told that it is unknown.
    ipv6.Only = V6Only::Unknown;
    return MappedRow(ipv6, out);
}

bool Udp6Row(const unsigned char* bytes, MIB_TCPROW& out)
{
    const auto row = RowAt<MIB_UDP6ROW>(bytes);
    Ipv6Row ipv6;
    // State and the remote end are left as Ipv6Row initialises them.
    ipv6.LocalAddr = BytesOf(row.dwLocalAddr);
    ipv6.LocalPort = row.dwLocalPort;
    ipv6.Only = V6Only::Unknown;
    return MappedRow(ipv6, out);
}

// The system's call of a table, always asked for its sorted table.
template <typename Table>
ULONG CallSorted(ULONG(WINAPI* operation)(Table*, PULONG, BOOL), void* table, PULONG size)
{
    return operation(static_cast<Table*>(table), size, TRUE);
}

}  // namespace

// The lambdas capture nothing, so they convert to the plain function pointer the shape holds; each
// one picks its own table's call from `calls`.
const SystemTableShape kTcp4Shape {[](const SystemTableCalls& calls, void* table, PULONG size) {
                                       return CallSorted(calls.tcp, table, size);
                                   },
    offsetof(MIB_TCPTABLE, table), sizeof(MIB_TCPROW), Tcp4Row};
const SystemTableShape kTcp6Shape {[](const SystemTableCalls& calls, void* table, PULONG size) {
                                       return CallSorted(calls.tcp6, table, size);
                                   },
    offsetof(MIB_TCP6TABLE, table), sizeof(MIB_TCP6ROW), Tcp6Row};
const SystemTableShape kUdp4Shape {[](const SystemTableCalls& calls, void* table, PULONG size) {
                                       return CallSorted(calls.udp, table, size);
                                   },
    offsetof(MIB_UDPTABLE, table), sizeof(MIB_UDPROW), Udp4Row};
const SystemTableShape kUdp6Shape {[](const SystemTableCalls& calls, void* table, PULONG size) {
                                       return CallSorted(calls.udp6, table, size);
                                   },
    offsetof(MIB_UDP6TABLE, table), sizeof(MIB_UDP6ROW), Udp6Row};

size_t RowsWithin(const SystemTableShape& shape, size_t bytes)
{
    return static_cast<size_t>(RowsWithin(shape.first, shape.rowBytes, bytes));
}

uint32_t TakeRows(
    const SystemTableShape& shape, const unsigned char* table, size_t filled, std::vector<MIB_TCPROW>& rows)
{
    // Fewer bytes than the rows' offset are rejected before the count is read.
    if (filled < shape.first)
        return ERROR_INVALID_DATA;
    DWORD count = 0;
    std::memcpy(&count, table, sizeof count);
    // For example, with rows starting at 4 and 20 bytes each, 84 filled bytes hold at most 4 rows,
    // so a count of 5 is rejected before any row is read.
    if (count > RowsWithin(shape, filled))
        return ERROR_INVALID_DATA;
    MIB_TCPROW row;
    for (size_t i = 0; i < count; ++i) {
        // Rows whose converter returns false are skipped. `rows` is appended to and never cleared
        // here, so it keeps whatever it held before.
        if (shape.rowOf(table + shape.first + i * shape.rowBytes, row))
            rows.push_back(row);
    }
    return NO_ERROR;
}

}  // namespace sockettables
