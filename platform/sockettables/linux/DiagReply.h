#pragma once
// The reply of a sock_diag dump, one datagram at a time: a pure function over bytes.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/sockettables/SocketTables.h"
#include "platform/sockettables/linux/TcpStates.h"

namespace sockettables {

enum class DiagStatus { More, Done, Error };

struct DiagParseResult {
    DiagStatus status;
    uint32_t code;  // the result code when status is Error, else NO_ERROR
};

// Appends the rows of one datagram of the dump answering request `seq` on socket `portid`.
// More: the dump goes on in the next datagram. Done: the dump ended well. Error: the dump
// failed (kernel error, interrupted dump, malformed or foreign message); rows appended so
// far must be dropped by the caller. TCP rows in states without a table code are skipped.
DiagParseResult ParseDiagReply(std::span<const uint8_t> datagram, uint32_t seq, uint32_t portid,
    TableKind kind, std::vector<MIB_TCPROW>& rows);

}  // namespace sockettables
