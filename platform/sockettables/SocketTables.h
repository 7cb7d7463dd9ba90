#pragma once
// The connection tables as the platform supplies them, in the IP helper library's own
// layouts. On Windows the layouts are the system's declarations themselves; elsewhere this
// header declares the same names with the same layouts. The two operations take the IP
// helper library's signatures under names of ours (namespace sockettables), which every
// backend defines (linux/, windows/, fake/); a program links exactly one.
//
// Contract of both table operations:
//   - asked with no buffer and *size == 0: answer ERROR_INSUFFICIENT_BUFFER and set *size
//     to the bytes the current table needs;
//   - asked with a buffer of *size bytes: answer NO_ERROR and fill it with the table, whose
//     count says how many rows follow, all within *size;
//   - any other answer: there is no table for this call.
// Addresses and ports are stored in network byte order. Order: sorted rows (local
// address, local port, remote address, remote port, each compared in network order).

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)

// The system's own types, codes and layouts: MIB_TCPROW, NO_ERROR, ... The winsock2 header
// comes first, as the system requires, and the IPv6 address type before the IP helper
// library's header, which declares the IPv6 tables only where that type is known.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <winsock2.h>

#include <ws2tcpip.h>

#include <windows.h>

#include <iphlpapi.h>

#else

// The calling convention of the system's operations: only 32-bit Windows has one of its own.
#define WINAPI

using DWORD = uint32_t;
using ULONG = uint32_t;
using PULONG = ULONG*;
using BOOL = int;

constexpr DWORD NO_ERROR = 0;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_INVALID_DATA = 13;
constexpr DWORD ERROR_OUTOFMEMORY = 14;
constexpr DWORD ERROR_NOT_SUPPORTED = 50;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;

// TCP state codes of the table (1..12).
enum : DWORD {
    MIB_TCP_STATE_CLOSED = 1,
    MIB_TCP_STATE_LISTEN = 2,
    MIB_TCP_STATE_SYN_SENT = 3,
    MIB_TCP_STATE_SYN_RCVD = 4,
    MIB_TCP_STATE_ESTAB = 5,
    MIB_TCP_STATE_FIN_WAIT1 = 6,
    MIB_TCP_STATE_FIN_WAIT2 = 7,
    MIB_TCP_STATE_CLOSE_WAIT = 8,
    MIB_TCP_STATE_CLOSING = 9,
    MIB_TCP_STATE_LAST_ACK = 10,
    MIB_TCP_STATE_TIME_WAIT = 11,
    MIB_TCP_STATE_DELETE_TCB = 12,
};

struct MIB_TCPROW {
    DWORD dwState;
    DWORD dwLocalAddr;
    DWORD dwLocalPort;
    DWORD dwRemoteAddr;
    DWORD dwRemotePort;
};

struct MIB_UDPROW {
    DWORD dwLocalAddr;
    DWORD dwLocalPort;
};

// A count followed by that many rows; the array is as long as the count says.
struct MIB_TCPTABLE {
    DWORD dwNumEntries;
    MIB_TCPROW table[1];
};
struct MIB_UDPTABLE {
    DWORD dwNumEntries;
    MIB_UDPROW table[1];
};
using PMIB_TCPTABLE = MIB_TCPTABLE*;
using PMIB_UDPTABLE = MIB_UDPTABLE*;

#endif

namespace sockettables {

// The machine's IPv4 TCP and UDP tables: the IPv4 sockets' rows and the IPv4 connections
// that IPv6 sockets carry (Ipv4Row.h). table: a buffer of *size bytes, or nullptr for the
// size query.
ULONG GetTcpTable(PMIB_TCPTABLE table, PULONG size, BOOL order);
ULONG GetUdpTable(PMIB_UDPTABLE table, PULONG size, BOOL order);

}  // namespace sockettables

// A table is a 32-bit entry count followed by that many rows. Readers take rows with
// memcpy at these offsets rather than through the table's one-row array member.
constexpr size_t kTableCountBytes = sizeof(DWORD);
static_assert(sizeof(DWORD) == 4 && offsetof(MIB_TCPTABLE, table) == kTableCountBytes &&
    offsetof(MIB_UDPTABLE, table) == kTableCountBytes);
constexpr size_t TcpTableBytes(size_t rows)
{
    return kTableCountBytes + rows * sizeof(MIB_TCPROW);
}
constexpr size_t UdpTableBytes(size_t rows)
{
    return kTableCountBytes + rows * sizeof(MIB_UDPROW);
}

// The platform's message text for a result code, as system messages read (ending in a
// full stop, CR, LF). Writes at most bufferSize bytes; returns the length of the text, no
// terminator counted, 0 when there is no text for the code or the lookup fails.
uint32_t FormatSystemMessage(uint32_t code, char* buffer, uint32_t bufferSize);

// True when `answer`, from either operation, means that the table changed while it was read,
// so that asking again may give it. Each backend says which of its answers mean that: the IP
// helper library's enumeration gives up with ERROR_OUTOFMEMORY or ERROR_NOT_ENOUGH_MEMORY
// while a table grows, where on Linux ERROR_NOT_ENOUGH_MEMORY is a fault that a second dump
// meets again.
bool TableChangedWhileRead(uint32_t answer);
