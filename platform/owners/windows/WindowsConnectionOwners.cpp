// The owner on Windows: the process id and the connection's creation time from the TCP table
// with owners (GetExtendedTcpTable: the listeners' or the connections' table with modules,
// else without), the program's path and start from the process itself.

#include <winsock2.h>

#include <windows.h>

#include <iphlpapi.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/owners/ConnectionOwners.h"
#include "platform/owners/windows/OwnerOfRow.h"
#include "platform/owners/windows/OwnerTableCall.h"
#include "platform/owners/windows/ProcessImage.h"
#include "platform/sockettables/TableRead.h"

namespace owners {

namespace {

ULONG SystemOwnerTable(void* table, ULONG* size, ULONG family, TCP_TABLE_CLASS kind)
{
    return GetExtendedTcpTable(table, size, FALSE, family, kind, 0);
}

TOwnerTableCall ownerTableCall = SystemOwnerTable;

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
            return ownerTableCall(buffer, size, AF_INET, *static_cast<TCP_TABLE_CLASS*>(context));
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

// The listeners' or the connections' table with owners alone: no module names or creation
// times for the system to gather, 24 bytes a row instead of 160.
std::optional<std::vector<TOwnerRow>> ReadPidRows(bool listeners)
{
    const auto bytes = ReadTable(listeners ? TCP_TABLE_OWNER_PID_LISTENER : TCP_TABLE_OWNER_PID_CONNECTIONS);
    if (!bytes)
        return std::nullopt;
    return RowsOf<MIB_TCPTABLE_OWNER_PID, MIB_TCPROW_OWNER_PID>(*bytes, [](const MIB_TCPROW_OWNER_PID& row) {
        return TOwnerRow {row.dwState, row.dwLocalAddr, row.dwLocalPort, row.dwRemoteAddr, row.dwRemotePort,
            row.dwOwningPid, 0};
    });
}

// The same with creation times and modules where the system gives them, else without.
std::optional<std::vector<TOwnerRow>> ReadOwnerRows(bool listeners)
{
    if (const auto bytes =
            ReadTable(listeners ? TCP_TABLE_OWNER_MODULE_LISTENER : TCP_TABLE_OWNER_MODULE_CONNECTIONS)) {
        return RowsOf<MIB_TCPTABLE_OWNER_MODULE, MIB_TCPROW_OWNER_MODULE>(
            *bytes, [](const MIB_TCPROW_OWNER_MODULE& row) {
                return TOwnerRow {row.dwState, row.dwLocalAddr, row.dwLocalPort, row.dwRemoteAddr,
                    row.dwRemotePort, row.dwOwningPid, static_cast<uint64_t>(row.liCreateTimestamp.QuadPart)};
            });
    }
    return ReadPidRows(listeners);
}

enum class TRowSearch { Found, Missing, Failed };

TRowSearch FindRow(
    const std::optional<std::vector<TOwnerRow>>& rows, const TConnectionEnds& ends, TOwnerRow* found)
{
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

void SetOwnerTableCall(TOwnerTableCall call)
{
    ownerTableCall = call != nullptr ? call : SystemOwnerTable;
}

TConnectionOwner FindConnectionOwner(const TConnectionEnds& ends, TOwnerCheck* check)
{
    TOwnerCheck ignored;
    TOwnerCheck& result = check ? *check : ignored;
    result = {};
    TOwnerRow row;
    switch (FindRow(ReadOwnerRows(ends.Listening), ends, &row)) {
    case TRowSearch::Failed:
        return NoOwner(TOwnerState::Unknown);
    case TRowSearch::Missing:
        result.Valid = true;
        result.Closed = true;
        return NoOwner(TOwnerState::Closed);
    case TRowSearch::Found:
        break;
    }
    const TProcessImage image = HasProcessImage(row.Pid) ? ReadProcessImage(row.Pid) : TProcessImage {};
    result.Valid = true;
    result.Pid = row.Pid;
    result.ProcessStart = image.Opened ? image.Created : 0;
    return OwnerOfRow(row.Pid, row.Created, image);
}

bool OwnerStillHolds(const TConnectionEnds& ends, const TOwnerCheck& check)
{
    if (!check.Valid)
        return false;
    TOwnerRow row;
    switch (FindRow(ReadPidRows(ends.Listening), ends, &row)) {
    case TRowSearch::Failed:
        return false;
    case TRowSearch::Missing:
        return check.Closed;
    case TRowSearch::Found:
        break;
    }
    // The same process: the same id, and, where it was read, the same start (not a later
    // process that took the id).
    return !check.Closed && row.Pid == check.Pid &&
        (check.ProcessStart == 0 || ReadProcessStart(row.Pid) == check.ProcessStart);
}

}  // namespace owners
