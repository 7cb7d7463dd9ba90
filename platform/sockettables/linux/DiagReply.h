#pragma once
// The reply of a sock_diag dump, one datagram at a time: a pure function over bytes.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/sockettables/Ipv4Row.h"
#include "platform/sockettables/SocketTables.h"
#include "platform/sockettables/linux/TcpStates.h"

namespace sockettables {

enum class DiagStatus { More, Done, Error };

struct DiagParseResult {
    DiagStatus status;
    uint32_t code;  // the result code when status is Error, else NO_ERROR
};

// Appends the rows of one datagram of the dump of `family` answering request `seq` on socket
// `portid`. More: the dump goes on in the next datagram. Done: the dump ended well. Error:
// the dump failed (kernel error, interrupted dump, malformed or foreign message, a socket of
// another family); rows appended so far must be dropped by the caller. TCP rows in states
// without a table code, and IPv6 sockets without an IPv4 row, are skipped.
DiagParseResult ParseDiagReply(std::span<const uint8_t> datagram, uint32_t seq, uint32_t portid,
    TableKind kind, IpFamily family, std::vector<MIB_TCPROW>& rows);

// One socket of a sock_diag reply, as the tables and the owners' lookup read it.
struct DiagSocket {
    uint8_t Family = 0;  // AF_INET or AF_INET6
    uint8_t State = 0;  // the kernel's TCP state
    std::array<uint8_t, 16> Local {};  // network order; an IPv4 address fills the first 4 bytes
    std::array<uint8_t, 16> Remote {};
    uint16_t LocalPort = 0;  // network order
    uint16_t RemotePort = 0;
    uint32_t Uid = 0;
    uint32_t Inode = 0;
    V6Only Only = V6Only::Unknown;  // IPv6 sockets: INET_DIAG_SKV6ONLY, where the kernel sends it
};

// Reads the payload of one SOCK_DIAG_BY_FAMILY message, its attributes walked for the
// v6-only flag; false when it is not one the kernel writes.
bool ReadDiagSocket(std::span<const uint8_t> payload, DiagSocket& socket);

// The table row of a socket of either family with its kernel state mapped to the table's
// code (0: a state the table has no code for), or nothing for an IPv6 socket without an
// IPv4 connection.
std::optional<MIB_TCPROW> RowOfSocket(const DiagSocket& socket);

}  // namespace sockettables
