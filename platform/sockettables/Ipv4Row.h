#pragma once
// The IPv4 connections that IPv6 sockets carry. A socket of the IPv6 family that also takes
// IPv4 (Linux's default, and the choice of many servers) holds its IPv4 connections with
// IPv4-mapped addresses (::ffff:a.b.c.d). The tables list them as IPv4 rows; nothing IPv6
// proper enters. Every backend and the owners apply this one rule.

#include <array>
#include <cstdint>
#include <optional>

#include "platform/sockettables/SocketTables.h"

namespace sockettables {

// Whether an IPv6 socket takes IPv4 too, where the platform says.
enum class V6Only { No, Yes, Unknown };

// A row of an IPv6 table: addresses as their 16 bytes in network order, ports and state as
// the contract's rows store them.
struct Ipv6Row {
    DWORD State = 0;
    std::array<uint8_t, 16> LocalAddr {};
    DWORD LocalPort = 0;
    std::array<uint8_t, 16> RemoteAddr {};
    DWORD RemotePort = 0;
    V6Only Only = V6Only::Unknown;
};

// The IPv4 row of an IPv6 row, or nothing when it carries no IPv4 connection:
//   - both ends IPv4-mapped (or the remote end unspecified, as a listener's is): those
//     addresses, ::ffff:0.0.0.0 included;
//   - the local end unspecified (::) on a socket known to take IPv4: 0.0.0.0, the IPv4
//     any-address; when the platform cannot say, nothing;
//   - anything else (::1, real IPv6 addresses, the IPv4-compatible form): nothing.
std::optional<MIB_TCPROW> Ipv4RowOf(const Ipv6Row& row);

// The IPv4 address of an IPv4-mapped address, as the tables store it (network order, first
// octet in the lowest byte); nothing for any other address.
std::optional<DWORD> MappedIpv4(const std::array<uint8_t, 16>& address);

// The IPv4-mapped form of an IPv4 address stored as the tables store it.
std::array<uint8_t, 16> MappedForm(DWORD address);

}  // namespace sockettables
