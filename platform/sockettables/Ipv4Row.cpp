/*
 * Turns IPv6 table rows into IPv4 rows when they carry IPv4 connections. An address counts as IPv4
 * only when its first twelve bytes match the mapped prefix, and its last four bytes are copied
 * unchanged, so they keep the tables' network order.
 */
#include "platform/sockettables/Ipv4Row.h"

#include <algorithm>
#include <cstring>

namespace sockettables {
namespace {

constexpr std::array<uint8_t, 12> kMappedPrefix {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};

bool Unspecified(const std::array<uint8_t, 16>& address)
{
    return std::all_of(address.begin(), address.end(), [](uint8_t byte) { return byte == 0; });
}

}  // namespace

std::optional<DWORD> MappedIpv4(const std::array<uint8_t, 16>& address)
{
    if (!std::equal(kMappedPrefix.begin(), kMappedPrefix.end(), address.begin()))
        return std::nullopt;
    DWORD ipv4 = 0;
    std::memcpy(&ipv4, address.data() + kMappedPrefix.size(), sizeof ipv4);
    return ipv4;
}

std::array<uint8_t, 16> MappedForm(DWORD address)
{
    std::array<uint8_t, 16> mapped {};
    std::copy(kMappedPrefix.begin(), kMappedPrefix.end(), mapped.begin());
    std::memcpy(mapped.data() + kMappedPrefix.size(), &address, sizeof address);
    return mapped;
}

std::optional<MIB_TCPROW> Ipv4RowOf(const Ipv6Row& row)
{
    std::optional<DWORD> local = MappedIpv4(row.LocalAddr);
    if (!local && Unspecified(row.LocalAddr) && row.Only == V6Only::No)
        local = 0;
    if (!local)
        return std::nullopt;
    std::optional<DWORD> remote = MappedIpv4(row.RemoteAddr);
    // The remote end gets no such check, since a listener's remote address is unspecified whatever
    // the socket takes.
    if (!remote && Unspecified(row.RemoteAddr))
        remote = 0;
    if (!remote)
        return std::nullopt;
    MIB_TCPROW ipv4 {};
    ipv4.dwState = row.State;
    ipv4.dwLocalAddr = *local;
    ipv4.dwLocalPort = row.LocalPort;
    ipv4.dwRemoteAddr = *remote;
    ipv4.dwRemotePort = row.RemotePort;
    return ipv4;
}

}  // namespace sockettables
