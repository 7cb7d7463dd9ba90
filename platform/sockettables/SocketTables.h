#pragma once
// The connection tables as the platform supplies them. Implemented by each backend
// (linux/, fake/); a program links exactly one of them.
//
// Contract of both table operations:
//   - asked with no buffer and *size == 0: answer ERROR_INSUFFICIENT_BUFFER and set *size
//     to the bytes the current table needs;
//   - asked with a buffer of *size bytes: answer NO_ERROR and fill it with the table, whose
//     count says how many rows follow, all within *size;
//   - any other answer: there is no table for this call.
// Addresses and ports are stored in network byte order, as the kernel keeps them.

#include <cstddef>
#include <cstdint>

constexpr uint32_t NO_ERROR = 0;
constexpr uint32_t ERROR_ACCESS_DENIED = 5;
constexpr uint32_t ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr uint32_t ERROR_INVALID_DATA = 13;
constexpr uint32_t ERROR_NOT_SUPPORTED = 50;
constexpr uint32_t ERROR_INVALID_PARAMETER = 87;
constexpr uint32_t ERROR_INSUFFICIENT_BUFFER = 122;

// TCP state codes of the table (1..12).
enum : uint32_t {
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
    uint32_t dwState;
    uint32_t dwLocalAddr;
    uint32_t dwLocalPort;
    uint32_t dwRemoteAddr;
    uint32_t dwRemotePort;
};

struct MIB_UDPROW {
    uint32_t dwLocalAddr;
    uint32_t dwLocalPort;
};

// A table is a 32-bit entry count followed by that many rows. Readers take rows with
// memcpy at these offsets rather than through a fixed-size array member.
constexpr size_t kTableCountBytes = sizeof(uint32_t);
constexpr size_t TcpTableBytes(size_t rows)
{
    return kTableCountBytes + rows * sizeof(MIB_TCPROW);
}
constexpr size_t UdpTableBytes(size_t rows)
{
    return kTableCountBytes + rows * sizeof(MIB_UDPROW);
}

// table: a buffer of *size bytes, or nullptr for the size query. order: sorted rows
// (local address, local port, remote address, remote port, each compared in network order).
uint32_t GetTcpTable(void* table, uint32_t* size, bool order);
uint32_t GetUdpTable(void* table, uint32_t* size, bool order);

// The platform's message text for a result code, as system messages read (ending in a
// full stop, CR, LF). Writes at most bufferSize bytes, no terminator; returns the length
// written, 0 when there is no text for the code.
uint32_t FormatSystemMessage(uint32_t code, char* buffer, uint32_t bufferSize);
