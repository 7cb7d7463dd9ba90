// The owner on Windows: the process id and the connection's creation time from the TCP table
// with owners (GetExtendedTcpTable, TCP_TABLE_OWNER_MODULE_ALL, else TCP_TABLE_OWNER_PID_ALL),
// the program's path and start from the process itself.

#include <winsock2.h>

#include <windows.h>

#include <iphlpapi.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/owners/ConnectionOwners.h"
#include "platform/owners/windows/ProgramPath.h"
#include "platform/sockettables/TableRead.h"

namespace owners {

namespace {

// The two processes that hold sockets but no program, as the system's own tools name them.
constexpr uint32_t kIdlePid = 0;
constexpr uint32_t kSystemPid = 4;

// One row of either table with owners.
struct TOwnerRow {
    DWORD State = 0;
    DWORD LocalAddr = 0, LocalPort = 0, RemoteAddr = 0, RemotePort = 0;
    uint32_t Pid = 0;
    uint64_t Created = 0;  // the connection's creation time (FILETIME units); 0: not given
};

// The table keeps a port in network order in the low 16 bits of its field.
uint16_t PortOf(DWORD field)
{
    return static_cast<uint16_t>(((field & 0xFFu) << 8) | ((field >> 8) & 0xFFu));
}

bool IsRowOf(const TOwnerRow& row, const TConnectionEnds& ends)
{
    if (row.LocalAddr != ends.LocalAddress || PortOf(row.LocalPort) != ends.LocalPort)
        return false;
    if (ends.Listening)
        return row.State == MIB_TCP_STATE_LISTEN;  // a listener's remote fields mean nothing
    // A connection waiting out its time after the close is held by no process any more.
    const bool open = row.State != MIB_TCP_STATE_LISTEN && row.State != MIB_TCP_STATE_TIME_WAIT &&
        row.State != MIB_TCP_STATE_CLOSED && row.State != MIB_TCP_STATE_DELETE_TCB;
    return open && row.RemoteAddr == ends.RemoteAddress && PortOf(row.RemotePort) == ends.RemotePort;
}

// One table class as bytes; none when the system will not give it. Read as every table is,
// so that a table that changes while it is read still converges.
std::optional<std::vector<unsigned char>> ReadTable(TCP_TABLE_CLASS kind)
{
    const TableRead read = ReadChangingTable(
        [](void* context, void* buffer, ULONG* size) -> ULONG {
            return GetExtendedTcpTable(buffer, size, FALSE, AF_INET, *static_cast<TCP_TABLE_CLASS*>(context), 0);
        },
        &kind);
    if (!read.table || read.result != NO_ERROR)
        return std::nullopt;
    // Only what the read says it filled, where it says so.
    const size_t filled = std::min<size_t>(read.table->Size(), read.size);
    return std::vector<unsigned char>(read.table->Bytes(), read.table->Bytes() + filled);
}

// The rows of a table whose layout is Row; none when its count claims more rows than were
// handed over.
template <typename Table, typename Row, typename Convert>
std::optional<std::vector<TOwnerRow>> RowsOf(const std::vector<unsigned char>& bytes, Convert convert)
{
    DWORD count = 0;
    if (bytes.size() < sizeof count)
        return std::nullopt;
    std::memcpy(&count, bytes.data(), sizeof count);
    const size_t first = offsetof(Table, table);
    if (bytes.size() < first || count > (bytes.size() - first) / sizeof(Row))
        return std::nullopt;
    std::vector<TOwnerRow> rows(count);
    for (DWORD i = 0; i < count; ++i) {
        Row row;
        std::memcpy(&row, bytes.data() + first + i * sizeof row, sizeof row);
        rows[i] = convert(row);
    }
    return rows;
}

// The table with owners and creation times where the system gives them, else with owners.
std::optional<std::vector<TOwnerRow>> ReadOwnerRows()
{
    if (const auto bytes = ReadTable(TCP_TABLE_OWNER_MODULE_ALL)) {
        return RowsOf<MIB_TCPTABLE_OWNER_MODULE, MIB_TCPROW_OWNER_MODULE>(
            *bytes, [](const MIB_TCPROW_OWNER_MODULE& row) {
                return TOwnerRow {row.dwState, row.dwLocalAddr, row.dwLocalPort, row.dwRemoteAddr,
                    row.dwRemotePort, row.dwOwningPid, static_cast<uint64_t>(row.liCreateTimestamp.QuadPart)};
            });
    }
    const auto bytes = ReadTable(TCP_TABLE_OWNER_PID_ALL);
    if (!bytes)
        return std::nullopt;
    return RowsOf<MIB_TCPTABLE_OWNER_PID, MIB_TCPROW_OWNER_PID>(*bytes, [](const MIB_TCPROW_OWNER_PID& row) {
        return TOwnerRow {row.dwState, row.dwLocalAddr, row.dwLocalPort, row.dwRemoteAddr, row.dwRemotePort,
            row.dwOwningPid, 0};
    });
}

enum class TRowSearch { Found, Missing, Failed };

TRowSearch FindRow(const TConnectionEnds& ends, TOwnerRow* found)
{
    const std::optional<std::vector<TOwnerRow>> rows = ReadOwnerRows();
    if (!rows)
        return TRowSearch::Failed;
    for (const TOwnerRow& row : *rows) {
        if (IsRowOf(row, ends)) {
            *found = row;
            return TRowSearch::Found;
        }
    }
    return TRowSearch::Missing;
}

}  // namespace

TConnectionOwner FindConnectionOwner(const TConnectionEnds& ends, TOwnerCheck* check)
{
    TOwnerCheck ignored;
    TOwnerCheck& result = check ? *check : ignored;
    result = {};
    // A process that ends, and a new one that takes its id, between the table's read and the
    // process's: the table is read again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        TOwnerRow row;
        const TRowSearch search = FindRow(ends, &row);
        if (search == TRowSearch::Failed)
            return NoOwner(TOwnerState::Unknown);
        // Slot 1: a row was found; 0: none was.
        if (search == TRowSearch::Missing) {
            result = {true, 0, 0, 0};
            return NoOwner(TOwnerState::Closed);
        }
        result = {true, row.Created, row.Pid, 1};
        if (row.Pid == kIdlePid)
            return FoundOwner(kIdlePid, "System Idle Process", "");
        if (row.Pid == kSystemPid)
            return FoundOwner(kSystemPid, "System", "");

        const TProcessImage image = ReadProcessImage(row.Pid);
        // A process that started after the connection was made has taken the id of the one
        // that made it. Both times are FILETIMEs; a creation time that is none (0, or before
        // 2000) is not compared, so a table that leaves it out never hides the owner.
        constexpr uint64_t kFileTimeOf2000 = 125911584000000000ULL;
        if (image.Opened && row.Created >= kFileTimeOf2000 && image.Created > row.Created)
            continue;
        if (!image.Opened || image.Path.empty())
            return NoOwner(TOwnerState::NotVisible, row.Pid);
        const size_t slash = image.Path.find_last_of("\\/");
        std::string name = slash == std::string::npos ? image.Path : image.Path.substr(slash + 1);
        return FoundOwner(row.Pid, std::move(name), image.Path);
    }
    result = {};
    return NoOwner(TOwnerState::Unknown);
}

bool OwnerStillHolds(const TConnectionEnds& ends, const TOwnerCheck& check)
{
    if (!check.Valid)
        return false;
    TOwnerRow row;
    const TRowSearch search = FindRow(ends, &row);
    if (search == TRowSearch::Missing)
        return check.Slot == 0;
    return search == TRowSearch::Found && check.Slot == 1 && row.Pid == check.Pid &&
        row.Created == check.Socket;
}

}  // namespace owners
