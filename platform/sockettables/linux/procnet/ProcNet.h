#pragma once
// The kernel's socket tables as text (/proc/net/tcp, udp, tcp6, udp6): the fallback source
// where sock_diag is missing, and the owners' lookup there. One strict parser for both.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sockettables/SocketTables.h"
#include "platform/sockettables/kit/IpFamily.h"
#include "platform/sockettables/kit/TableLayout.h"
#include "platform/sockettables/linux/TcpStates.h"

namespace sockettables {

// One line of such a file.
struct ProcNetSocket {
    std::array<uint8_t, 16> Local {};  // network order; an IPv4 address fills the first 4 bytes
    std::array<uint8_t, 16> Remote {};
    uint16_t LocalPort = 0;  // host order, as printed
    uint16_t RemotePort = 0;
    uint32_t State = 0;  // the kernel's TCP state
    uint32_t Uid = 0;
    uint64_t Inode = 0;  // 0: no process holds the socket
};

// Calls `line` for each socket of a /proc/net text of `family` (header line first, every line
// ended by a line break) and answers true, or false at the first line that is not one the
// kernel writes.
template <typename OnLine> bool ForEachProcNetSocket(std::string_view text, IpFamily family, OnLine&& line);
bool ParseProcNetLine(std::string_view line, IpFamily family, ProcNetSocket& socket);
bool IsProcNetHeader(std::string_view line);

// The table row of a line, as RowOfSocket does for sock_diag: the kernel state mapped to
// the table's code (0: none), or nothing for an IPv6 socket without an IPv4 row. IPv6 `::`
// listeners give none: the file does not say whether they take IPv4.
std::optional<MIB_TCPROW> RowOfProcNetSocket(const ProcNetSocket& socket, IpFamily family);

// Replaces `rows` with the rows of a /proc/net text of `family` and answers NO_ERROR, or
// answers ERROR_INVALID_DATA with `rows` empty when any line is malformed.
uint32_t ParseProcNet(std::string_view text, TableKind kind, IpFamily family, std::vector<MIB_TCPROW>& rows);

// Reads <proc root>/net/tcp and tcp6 (or udp and udp6) into `rows`, as ParseProcNet does, and
// keeps of the TCP rows those in the states the reader lists, as the kernel's dump does. A
// missing tcp6 or udp6 file (a kernel without IPv6) leaves the IPv4 rows alone.
uint32_t ReadProcNet(TableKind kind, std::vector<MIB_TCPROW>& rows);

// The file of `kind` and `family` under the proc root ("/proc/net/tcp6").
std::string ProcNetPath(TableKind kind, IpFamily family);

// The folder that stands for /proc (default "/proc"), so fixtures can take its place.
void SetProcRoot(std::string root);
const std::string& ProcRoot();

template <typename OnLine> bool ForEachProcNetSocket(std::string_view text, IpFamily family, OnLine&& line)
{
    const size_t headerEnd = text.find('\n');
    if (headerEnd == std::string_view::npos || !IsProcNetHeader(text.substr(0, headerEnd)))
        return false;
    text.remove_prefix(headerEnd + 1);
    while (!text.empty()) {
        const size_t end = text.find('\n');
        if (end == std::string_view::npos)
            return false;  // the kernel ends every line: the file was cut short
        ProcNetSocket socket;
        if (!ParseProcNetLine(text.substr(0, end), family, socket))
            return false;
        line(socket);
        text.remove_prefix(end + 1);
    }
    return true;
}

}  // namespace sockettables
