#pragma once
// The kernel's socket tables as text (/proc/net/tcp, /proc/net/udp): the fallback source
// where sock_diag is missing.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sockettables/SocketTables.h"
#include "platform/sockettables/linux/TcpStates.h"

namespace sockettables {

// Replaces `rows` with the rows of a /proc/net/tcp or /proc/net/udp text and answers
// NO_ERROR, or answers ERROR_INVALID_DATA with `rows` empty when any line is malformed.
uint32_t ParseProcNet(std::string_view text, TableKind kind, std::vector<MIB_TCPROW>& rows);

// Reads <proc root>/net/tcp or <proc root>/net/udp into `rows`, as ParseProcNet does, and
// keeps of the TCP rows those in the states the reader lists, as the kernel's dump does.
uint32_t ReadProcNet(TableKind kind, std::vector<MIB_TCPROW>& rows);

// The folder that stands for /proc (default "/proc"), so fixtures can take its place.
void SetProcRoot(std::string root);
const std::string& ProcRoot();

}  // namespace sockettables
