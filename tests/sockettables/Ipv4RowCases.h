/*
 * Each case pairs an IPv6 row (its addresses, ports and V6Only flag) with the text its IPv4 row
 * should give. A test runs a reader over the row and compares Describe's output with the expected
 * string. Describe turns an absent row into "none", so cases that give no IPv4 row compare like
 * any other. The addresses vary one thing at a time around the mapped form: the prefix, the ff ff
 * marker, the tail, and which end is mapped.
 */
#pragma once
// A table of IPv6 rows and the IPv4 row each carries (or none), written out: the rule's own
// test, and the check of every reader that takes a short cut past it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/sockettables/kit/Ipv4Row.h"

namespace ipv4rowcases {

using sockettables::Ipv6Row;
using sockettables::V6Only;
using Bytes = std::array<uint8_t, 16>;

constexpr Bytes kAny {};
constexpr Bytes kLoopback6 {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
// The mapped form is ten zero bytes, then 0xff 0xff, then the four IPv4 bytes in order, so this
// one carries 127.0.0.1.
constexpr Bytes kMappedLoopback {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 127, 0, 0, 1};
constexpr Bytes kMapped10 {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 10, 1, 2, 3};
constexpr Bytes kMappedAny {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 0, 0, 0, 0};
constexpr Bytes kCompatible {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 127, 0, 0, 1};  // ::127.0.0.1
// Keeps the mapped marker and tail but not the ten zero bytes, so only a check of the whole prefix
// turns it away.
constexpr Bytes kDocumentation {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 127, 0, 0, 1};
// Differs from kMappedLoopback only in byte 11, which is 0xfe for 0xff.
constexpr Bytes kAlmostMapped {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xfe, 127, 0, 0, 1};

// Ports as the tables store them: network order in the low bytes (port 8766 is 0x223e).
constexpr DWORD kPort8766 = 0x3e22;
// Swapping the two low bytes gives 0xaa10, which is 43536.
constexpr DWORD kPort43536 = 0x10aa;

// The row's IPv4 texts, "state local:port remote:port", or "none".
inline std::string Describe(const std::optional<MIB_TCPROW>& row)
{
    if (!row)
        return "none";
    // The first IPv4 byte sits in the address's lowest byte, so 0x0100007f prints as 127.0.0.1.
    auto address = [](DWORD a) {
        return std::to_string(a & 0xff) + "." + std::to_string((a >> 8) & 0xff) + "." +
            std::to_string((a >> 16) & 0xff) + "." + std::to_string(a >> 24);
    };
    // Swaps the two low bytes: kPort8766, 0x3e22, becomes 0x223e and prints as 8766.
    auto port = [](DWORD p) { return std::to_string(((p & 0xff) << 8) | ((p >> 8) & 0xff)); };
    return std::to_string(row->dwState) + " " + address(row->dwLocalAddr) + ":" + port(row->dwLocalPort) +
        " " + address(row->dwRemoteAddr) + ":" + port(row->dwRemotePort);
}

struct Case {
    const char* name;
    Ipv6Row row;
    const char* expected;
};

// States print as their numbers: 5 for the established rows, 2 for listeners, and 0 for the UDP
// rows, which are given state 0.
inline const Case kCases[] = {
    {"both ends mapped",
        {MIB_TCP_STATE_ESTAB, kMappedLoopback, kPort8766, kMappedLoopback, kPort43536, V6Only::No},
        "5 127.0.0.1:8766 127.0.0.1:43536"},
    {"both ends mapped, flag not known",
        {MIB_TCP_STATE_ESTAB, kMappedLoopback, kPort8766, kMapped10, kPort43536, V6Only::Unknown},
        "5 127.0.0.1:8766 10.1.2.3:43536"},
    {"dual-stack listener on ::", {MIB_TCP_STATE_LISTEN, kAny, kPort8766, kAny, 0, V6Only::No},
        "2 0.0.0.0:8766 0.0.0.0:0"},
    {"IPv6-only listener on ::", {MIB_TCP_STATE_LISTEN, kAny, kPort8766, kAny, 0, V6Only::Yes}, "none"},
    {"listener on :: whose flag is not known",
        {MIB_TCP_STATE_LISTEN, kAny, kPort8766, kAny, 0, V6Only::Unknown}, "none"},
    {"listener on a mapped address",
        {MIB_TCP_STATE_LISTEN, kMappedLoopback, kPort8766, kAny, 0, V6Only::Unknown},
        "2 127.0.0.1:8766 0.0.0.0:0"},
    {"listener on the mapped any-address",
        {MIB_TCP_STATE_LISTEN, kMappedAny, kPort8766, kAny, 0, V6Only::Unknown}, "2 0.0.0.0:8766 0.0.0.0:0"},
    {"listener on ::1", {MIB_TCP_STATE_LISTEN, kLoopback6, kPort8766, kAny, 0, V6Only::No}, "none"},
    {"connection over ::1", {MIB_TCP_STATE_ESTAB, kLoopback6, kPort8766, kLoopback6, kPort43536, V6Only::No},
        "none"},
    {"IPv4-compatible address", {MIB_TCP_STATE_LISTEN, kCompatible, kPort8766, kAny, 0, V6Only::No}, "none"},
    {"real IPv6 address with mapped-looking tail",
        {MIB_TCP_STATE_ESTAB, kDocumentation, kPort8766, kMappedLoopback, kPort43536, V6Only::No}, "none"},
    {"prefix one bit off", {MIB_TCP_STATE_LISTEN, kAlmostMapped, kPort8766, kAny, 0, V6Only::No}, "none"},
    {"mapped local end, IPv6 remote end",
        {MIB_TCP_STATE_ESTAB, kMappedLoopback, kPort8766, kLoopback6, kPort43536, V6Only::No}, "none"},
    {"dual-stack UDP socket on ::", {0, kAny, kPort8766, kAny, 0, V6Only::No}, "0 0.0.0.0:8766 0.0.0.0:0"},
    {"connected dual-stack UDP socket",
        {0, kMappedLoopback, kPort8766, kMappedLoopback, kPort43536, V6Only::No},
        "0 127.0.0.1:8766 127.0.0.1:43536"},
};

}  // namespace ipv4rowcases
