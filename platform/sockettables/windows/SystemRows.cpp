#include "platform/sockettables/windows/SystemRows.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <optional>
#include <tuple>

#include "platform/sockettables/kit/Ipv4Row.h"
#include "platform/sockettables/reader/ReadChangingTable.h"

namespace sockettables {
namespace {

// A field stored in network order (first byte lowest) as the number it holds.
uint32_t AddressValue(DWORD field)
{
    return (field & 0xFFu) << 24 | (field & 0xFF00u) << 8 | (field >> 8 & 0xFF00u) | field >> 24;
}
uint32_t PortValue(DWORD field)
{
    return (field & 0xFFu) << 8 | (field >> 8 & 0xFFu);
}

// The order of the system's sorted tables: local address, local port, remote address, remote
// port, each compared as a number.
bool InTableOrder(const MIB_TCPROW& a, const MIB_TCPROW& b)
{
    return std::tuple(AddressValue(a.dwLocalAddr), PortValue(a.dwLocalPort), AddressValue(a.dwRemoteAddr),
               PortValue(a.dwRemotePort)) < std::tuple(AddressValue(b.dwLocalAddr), PortValue(b.dwLocalPort),
                                                AddressValue(b.dwRemoteAddr), PortValue(b.dwRemotePort));
}

// Reads one system table, sorted, and gives each of its rows to `each`. NO_ERROR, or the
// answer that left no table.
template <typename Table, typename Row, typename Each>
ULONG ReadSystemTable(ULONG(WINAPI* operation)(Table*, PULONG, BOOL), Each each)
{
    struct Context {
        ULONG(WINAPI* operation)(Table*, PULONG, BOOL);
        ULONG sizeAnswer;  // the size query's last answer: what a reading without a buffer means
    } context {operation, NO_ERROR};
    const TableRead read = ReadChangingTable(
        [](void* data, void* buffer, ULONG* size) -> ULONG {
            auto& call = *static_cast<Context*>(data);
            const ULONG answer = call.operation(static_cast<Table*>(buffer), size, TRUE);
            if (buffer == nullptr)
                call.sizeAnswer = answer;
            return answer;
        },
        &context);
    if (!read.table) {
        const bool noCode = context.sizeAnswer == NO_ERROR || context.sizeAnswer == ERROR_INSUFFICIENT_BUFFER;
        return noCode ? ERROR_INVALID_DATA : context.sizeAnswer;
    }
    if (read.result != NO_ERROR)
        return read.result;
    // Only what the read says it filled, where it says so.
    const size_t filled = std::min<size_t>(read.table->Size(), read.size);
    const size_t first = offsetof(Table, table);
    DWORD count = 0;
    if (filled < first)
        return ERROR_INVALID_DATA;
    std::memcpy(&count, read.table->Bytes(), sizeof count);
    if (count > (filled - first) / sizeof(Row))
        return ERROR_INVALID_DATA;
    for (size_t i = 0; i < count; ++i) {
        Row row;
        std::memcpy(&row, read.table->Bytes() + first + i * sizeof row, sizeof row);
        each(row);
    }
    return NO_ERROR;
}

std::array<uint8_t, 16> BytesOf(const IN6_ADDR& address)
{
    std::array<uint8_t, 16> bytes;
    static_assert(sizeof address == bytes.size());
    std::memcpy(bytes.data(), &address, bytes.size());
    return bytes;
}

// The same, the state last: a total order for rows of one table, whose four ends may repeat.
bool InTableOrderThenState(const MIB_TCPROW& a, const MIB_TCPROW& b)
{
    if (InTableOrder(a, b) || InTableOrder(b, a))
        return InTableOrder(a, b);
    return a.dwState < b.dwState;
}

// Merges the sorted `mapped` rows into `rows` by their IPv4 values, the IPv4 row first where
// both have the same four ends, from the back. The IPv4 rows keep their order among
// themselves whatever it is (Wine's is not the system's), so the result is defined for any.
void MergeInOrder(std::vector<MIB_TCPROW>& rows, const std::vector<MIB_TCPROW>& mapped)
{
    size_t ipv4 = rows.size();
    size_t next = mapped.size();
    rows.resize(ipv4 + next);
    for (size_t to = rows.size(); next > 0;) {
        if (ipv4 > 0 && InTableOrder(mapped[next - 1], rows[ipv4 - 1]))
            rows[--to] = rows[--ipv4];
        else
            rows[--to] = mapped[--next];
    }
}

// The IPv6 rows' IPv4 connections, merged into the IPv4 rows' order. The IPv6 table's own
// order is by IPv6 values: the mapped rows are sorted among themselves first.
template <typename Table6, typename Row6, typename ToIpv6Row>
uint32_t AddMappedRows(ULONG(WINAPI* operation)(Table6*, PULONG, BOOL), std::vector<MIB_TCPROW>& rows,
    std::vector<MIB_TCPROW>& mapped, ToIpv6Row toIpv6Row)
{
    mapped.clear();
    const ULONG result = ReadSystemTable<Table6, Row6>(operation, [&](const Row6& row) {
        if (const std::optional<MIB_TCPROW> ipv4 = Ipv4RowOf(toIpv6Row(row)))
            mapped.push_back(*ipv4);
    });
    if (result != NO_ERROR)
        return result == ERROR_NOT_SUPPORTED ? NO_ERROR : result;
    std::sort(mapped.begin(), mapped.end(), InTableOrderThenState);
    MergeInOrder(rows, mapped);
    return NO_ERROR;
}

}  // namespace

uint32_t ReadTcpRows(
    const SystemTableCalls& calls, std::vector<MIB_TCPROW>& rows, std::vector<MIB_TCPROW>& mapped)
{
    const ULONG result = ReadSystemTable<MIB_TCPTABLE, MIB_TCPROW>(
        calls.tcp, [&](const MIB_TCPROW& row) { rows.push_back(row); });
    if (result != NO_ERROR)
        return result;
    return AddMappedRows<MIB_TCP6TABLE, MIB_TCP6ROW>(calls.tcp6, rows, mapped, [](const MIB_TCP6ROW& row) {
        Ipv6Row ipv6;
        ipv6.State = static_cast<DWORD>(row.State);
        ipv6.LocalAddr = BytesOf(row.LocalAddr);
        ipv6.LocalPort = row.dwLocalPort;
        ipv6.RemoteAddr = BytesOf(row.RemoteAddr);
        ipv6.RemotePort = row.dwRemotePort;
        ipv6.Only = V6Only::Unknown;
        return ipv6;
    });
}

uint32_t ReadUdpRows(
    const SystemTableCalls& calls, std::vector<MIB_TCPROW>& rows, std::vector<MIB_TCPROW>& mapped)
{
    const ULONG result = ReadSystemTable<MIB_UDPTABLE, MIB_UDPROW>(calls.udp, [&](const MIB_UDPROW& row) {
        MIB_TCPROW local {};
        local.dwLocalAddr = row.dwLocalAddr;
        local.dwLocalPort = row.dwLocalPort;
        rows.push_back(local);
    });
    if (result != NO_ERROR)
        return result;
    return AddMappedRows<MIB_UDP6TABLE, MIB_UDP6ROW>(calls.udp6, rows, mapped, [](const MIB_UDP6ROW& row) {
        Ipv6Row ipv6;
        ipv6.LocalAddr = BytesOf(row.dwLocalAddr);
        ipv6.LocalPort = row.dwLocalPort;
        ipv6.Only = V6Only::Unknown;
        return ipv6;
    });
}

}  // namespace sockettables
