// The owner on Windows: the process id from the TCP table with owners
// (GetExtendedTcpTable, TCP_TABLE_OWNER_PID_ALL), the program's path from the process
// itself (QueryFullProcessImageNameW).

#include <winsock2.h>

#include <windows.h>

#include <iphlpapi.h>

#include <cstddef>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/owners/ConnectionOwners.h"
#include "platform/owners/windows/ProgramPath.h"

namespace owners {

namespace {

// The table keeps a port in network order in the low 16 bits of its field.
uint16_t PortOf(DWORD field)
{
    return static_cast<uint16_t>(((field & 0xFFu) << 8) | ((field >> 8) & 0xFFu));
}

bool IsRowOf(const MIB_TCPROW_OWNER_PID& row, const TConnectionEnds& ends)
{
    if (row.dwLocalAddr != ends.LocalAddress || PortOf(row.dwLocalPort) != ends.LocalPort)
        return false;
    if (ends.Listening)
        return row.dwState == MIB_TCP_STATE_LISTEN;  // a listener's remote fields mean nothing
    // A connection waiting out its time after the close is held by no process any more.
    const bool open = row.dwState != MIB_TCP_STATE_LISTEN && row.dwState != MIB_TCP_STATE_TIME_WAIT &&
        row.dwState != MIB_TCP_STATE_CLOSED && row.dwState != MIB_TCP_STATE_DELETE_TCB;
    return open && row.dwRemoteAddr == ends.RemoteAddress && PortOf(row.dwRemotePort) == ends.RemotePort;
}

// The table with owners; none when the system will not give it. It may grow between the
// size query and the read: a few tries.
std::optional<std::vector<unsigned char>> ReadOwnerTable()
{
    std::vector<unsigned char> table;
    DWORD size = 0;
    for (int attempt = 0; attempt < 4; ++attempt) {
        const DWORD result = GetExtendedTcpTable(
            table.empty() ? nullptr : table.data(), &size, FALSE, AF_INET, TCP_TABLE_OWNER_PID_ALL, 0);
        if (result == NO_ERROR && !table.empty())
            return table;
        if (result != ERROR_INSUFFICIENT_BUFFER && result != NO_ERROR)
            return std::nullopt;
        table.assign(static_cast<size_t>(size) + 16 * sizeof(MIB_TCPROW_OWNER_PID), 0);
        size = static_cast<DWORD>(table.size());
    }
    return std::nullopt;
}

}  // namespace

TConnectionOwner FindConnectionOwner(const TConnectionEnds& ends)
{
    const std::optional<std::vector<unsigned char>> bytes = ReadOwnerTable();
    if (!bytes || bytes->size() < sizeof(DWORD))
        return NoOwner(TOwnerState::Unknown);
    DWORD count = 0;
    std::memcpy(&count, bytes->data(), sizeof count);
    const size_t first = offsetof(MIB_TCPTABLE_OWNER_PID, table);
    if (count > (bytes->size() - first) / sizeof(MIB_TCPROW_OWNER_PID))
        return NoOwner(TOwnerState::Unknown);  // a count that claims more rows than were handed over

    for (DWORD i = 0; i < count; ++i) {
        MIB_TCPROW_OWNER_PID row;
        std::memcpy(&row, bytes->data() + first + i * sizeof row, sizeof row);
        if (!IsRowOf(row, ends))
            continue;
        std::string path = ProgramPath(row.dwOwningPid);
        if (path.empty())
            return NoOwner(TOwnerState::NotVisible, row.dwOwningPid);
        const size_t slash = path.find_last_of("\\/");
        std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        return FoundOwner(row.dwOwningPid, std::move(name), std::move(path));
    }
    return NoOwner(TOwnerState::Closed);
}

}  // namespace owners
