#pragma once
// The IPv4 connections that IPv6 sockets carry. A socket of the IPv6 family that also takes
// IPv4 (Linux's default, and the choice of many servers) holds its IPv4 connections with
// IPv4-mapped addresses (::ffff:a.b.c.d). The tables list them as IPv4 rows; nothing IPv6
// proper enters. Every backend and the owners apply this one rule.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
// Inline: a table of many IPv6 sockets applies it once a row.
inline std::optional<MIB_TCPROW> Ipv4RowOf(const Ipv6Row& row);

// The IPv4 address of an IPv4-mapped address, as the tables store it (network order, first
// octet in the lowest byte); nothing for any other address.
inline std::optional<DWORD> MappedIpv4(const std::array<uint8_t, 16>& address);

// Whether an address is the unspecified one (::).
inline bool IsUnspecified(const std::array<uint8_t, 16>& address);

// The IPv4 addresses (as the tables store them) of a connection whose two ends, 16 bytes each in
// network order, are both IPv4-mapped: Ipv4RowOf's case for most rows of a table of dual-stack
// connections, which a reader of many rows takes first, in place; nothing for any other ends.
struct MappedEnds {
    DWORD Local;
    DWORD Remote;
};
inline std::optional<MappedEnds> BothEndsMapped(const uint8_t* local, const uint8_t* remote);

// The IPv4-mapped form of an IPv4 address stored as the tables store it.
std::array<uint8_t, 16> MappedForm(DWORD address);

namespace ipv4row {

// An address read as words, as a table of many rows is best read.
template <typename T> T Word(const uint8_t* address, size_t at)
{
    T word;
    std::memcpy(&word, address + at, sizeof word);
    return word;
}
template <typename T> T Word(const std::array<uint8_t, 16>& address, size_t at)
{
    return Word<T>(address.data(), at);
}

// The mapped prefix's third word: the bytes 0, 0, 0xff, 0xff (after eight zero bytes).
constexpr uint32_t kMappedMark = std::bit_cast<uint32_t>(std::array<uint8_t, 4> {0, 0, 0xff, 0xff});

}  // namespace ipv4row

inline bool IsUnspecified(const std::array<uint8_t, 16>& address)
{
    return ipv4row::Word<uint64_t>(address, 0) == 0 && ipv4row::Word<uint64_t>(address, 8) == 0;
}

inline std::optional<DWORD> MappedIpv4(const std::array<uint8_t, 16>& address)
{
    if (ipv4row::Word<uint64_t>(address, 0) != 0 ||
        ipv4row::Word<uint32_t>(address, 8) != ipv4row::kMappedMark)
        return std::nullopt;
    return ipv4row::Word<uint32_t>(address, 12);
}

inline std::optional<MappedEnds> BothEndsMapped(const uint8_t* local, const uint8_t* remote)
{
    using ipv4row::Word;
    // Both prefixes tested at once: the zero words or'ed, the marks xor'ed.
    if ((Word<uint64_t>(local, 0) | Word<uint64_t>(remote, 0)) != 0 ||
        ((Word<uint32_t>(local, 8) ^ ipv4row::kMappedMark) |
            (Word<uint32_t>(remote, 8) ^ ipv4row::kMappedMark)) != 0)
        return std::nullopt;
    return MappedEnds {Word<uint32_t>(local, 12), Word<uint32_t>(remote, 12)};
}

inline std::optional<MIB_TCPROW> Ipv4RowOf(const Ipv6Row& row)
{
    std::optional<DWORD> local = MappedIpv4(row.LocalAddr);
    if (!local && IsUnspecified(row.LocalAddr) && row.Only == V6Only::No)
        local = 0;
    if (!local)
        return std::nullopt;
    std::optional<DWORD> remote = MappedIpv4(row.RemoteAddr);
    if (!remote && IsUnspecified(row.RemoteAddr))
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
