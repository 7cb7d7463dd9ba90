// The owner on Windows: the process id and the connection's creation time from the TCP table
// with owners (GetExtendedTcpTable: the listeners' or the connections' table with modules,
// else without; the IPv4 table's, else the IPv6 table's IPv4 connections), the program's path
// and start from the process itself.

#include <winsock2.h>

#include <ws2tcpip.h>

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
#include "platform/sockettables/kit/Ipv4Row.h"
#include "platform/sockettables/kit/RowMatch.h"
#include "platform/sockettables/kit/TableLayout.h"
#include "platform/sockettables/reader/ReadChangingTable.h"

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

std::optional<TOwnerRow> OwnerRowOf(const MIB_TCPROW_OWNER_PID& row)
{
    return TOwnerRow {row.dwState, row.dwLocalAddr, row.dwLocalPort, row.dwRemoteAddr, row.dwRemotePort,
        row.dwOwningPid, 0};
}

std::optional<TOwnerRow> OwnerRowOf(const MIB_TCPROW_OWNER_MODULE& row)
{
    return TOwnerRow {row.dwState, row.dwLocalAddr, row.dwLocalPort, row.dwRemoteAddr, row.dwRemotePort,
        row.dwOwningPid, static_cast<uint64_t>(row.liCreateTimestamp.QuadPart)};
}

// An IPv6 socket's row: the IPv4 connection it carries, as the tables list it; none for
// anything else. Whether a socket on :: takes IPv4 the table does not say: such a row is none.
template <typename Row6> std::optional<TOwnerRow> MappedOwnerRow(const Row6& row, uint64_t created)
{
    sockettables::Ipv6Row ipv6;
    ipv6.State = row.dwState;
    std::memcpy(ipv6.LocalAddr.data(), row.ucLocalAddr, ipv6.LocalAddr.size());
    ipv6.LocalPort = row.dwLocalPort;
    std::memcpy(ipv6.RemoteAddr.data(), row.ucRemoteAddr, ipv6.RemoteAddr.size());
    ipv6.RemotePort = row.dwRemotePort;
    const std::optional<MIB_TCPROW> ipv4 = sockettables::Ipv4RowOf(ipv6);
    if (!ipv4)
        return std::nullopt;
    return TOwnerRow {ipv4->dwState, ipv4->dwLocalAddr, ipv4->dwLocalPort, ipv4->dwRemoteAddr,
        ipv4->dwRemotePort, row.dwOwningPid, created};
}

std::optional<TOwnerRow> OwnerRowOf(const MIB_TCP6ROW_OWNER_PID& row)
{
    return MappedOwnerRow(row, 0);
}

std::optional<TOwnerRow> OwnerRowOf(const MIB_TCP6ROW_OWNER_MODULE& row)
{
    return MappedOwnerRow(row, static_cast<uint64_t>(row.liCreateTimestamp.QuadPart));
}

bool IsRowOf(const TOwnerRow& row, const TConnectionEnds& ends)
{
    MIB_TCPROW tableRow {};
    tableRow.dwState = row.State;
    tableRow.dwLocalAddr = row.LocalAddr;
    tableRow.dwLocalPort = row.LocalPort;
    tableRow.dwRemoteAddr = row.RemoteAddr;
    tableRow.dwRemotePort = row.RemotePort;
    if (!sockettables::IsRowOf(tableRow, ends))
        return false;
    // A connection waiting out its time after the close is held by no process any more.
    return ends.Listening ||
        (row.State != MIB_TCP_STATE_TIME_WAIT && row.State != MIB_TCP_STATE_CLOSED &&
            row.State != MIB_TCP_STATE_DELETE_TCB);
}

// A table to read: the address family and the table class.
struct TTableKind {
    ULONG Family;
    TCP_TABLE_CLASS Class;
};

// One table class as bytes; none when the system will not give it, and then `answer` is the
// answer that left none. Read as every table is, so that a table that changes while it is
// read still converges.
std::optional<std::vector<unsigned char>> ReadTable(TTableKind kind, ULONG* answer)
{
    struct TQuery {
        TTableKind Kind;
        ULONG SizeAnswer = NO_ERROR;  // the size query's last answer
    } query {kind};
    const TableRead read = ReadChangingTable(
        [](void* context, void* buffer, ULONG* size) -> ULONG {
            auto& asked = *static_cast<TQuery*>(context);
            const ULONG answer = ownerTableCall(buffer, size, asked.Kind.Family, asked.Kind.Class);
            if (buffer == nullptr)
                asked.SizeAnswer = answer;
            return answer;
        },
        &query);
    *answer = read.table ? read.result : query.SizeAnswer;
    if (!read.table || read.result != NO_ERROR)
        return std::nullopt;
    // Only what the read says it filled, where it says so.
    const size_t filled = std::min<size_t>(read.table->Size(), read.size);
    return std::vector<unsigned char>(read.table->Bytes(), read.table->Bytes() + filled);
}

// The rows of a table whose layout is Row, each converted (none for a row that is no IPv4
// connection); none when its count claims more rows than were handed over.
template <typename Table, typename Row>
std::optional<std::vector<TOwnerRow>> RowsOf(const std::vector<unsigned char>& bytes)
{
    DWORD count = 0;
    if (bytes.size() < sizeof count)
        return std::nullopt;
    std::memcpy(&count, bytes.data(), sizeof count);
    const size_t first = offsetof(Table, table);
    if (count == 0)
        return std::vector<TOwnerRow> {};
    if (bytes.size() < first || count > sockettables::RowsWithin(first, sizeof(Row), bytes.size()))
        return std::nullopt;
    std::vector<TOwnerRow> rows;
    rows.reserve(count);
    for (DWORD i = 0; i < count; ++i) {
        Row row;
        std::memcpy(&row, bytes.data() + first + i * sizeof row, sizeof row);
        if (const std::optional<TOwnerRow> converted = OwnerRowOf(row))
            rows.push_back(*converted);
    }
    return rows;
}

// The listeners' or the connections' table with owners alone: no module names or creation
// times for the system to gather, 24 bytes a row instead of 160. The IPv6 table of a machine
// without IPv6 (this class refused with ERROR_NOT_SUPPORTED) is a table of no rows.
std::optional<std::vector<TOwnerRow>> ReadPidRows(ULONG family, bool listeners)
{
    ULONG answer = NO_ERROR;
    const auto bytes = ReadTable(
        {family, listeners ? TCP_TABLE_OWNER_PID_LISTENER : TCP_TABLE_OWNER_PID_CONNECTIONS}, &answer);
    if (!bytes && family == AF_INET6 && answer == ERROR_NOT_SUPPORTED)
        return std::vector<TOwnerRow> {};
    if (!bytes)
        return std::nullopt;
    if (family == AF_INET6)
        return RowsOf<MIB_TCP6TABLE_OWNER_PID, MIB_TCP6ROW_OWNER_PID>(*bytes);
    return RowsOf<MIB_TCPTABLE_OWNER_PID, MIB_TCPROW_OWNER_PID>(*bytes);
}

// The same with creation times and modules where the system gives them, else without: a
// refused class, whatever the answer, falls back to the table with owners alone.
std::optional<std::vector<TOwnerRow>> ReadOwnerRows(ULONG family, bool listeners)
{
    ULONG answer = NO_ERROR;
    if (const auto bytes = ReadTable(
            {family, listeners ? TCP_TABLE_OWNER_MODULE_LISTENER : TCP_TABLE_OWNER_MODULE_CONNECTIONS},
            &answer)) {
        if (family == AF_INET6)
            return RowsOf<MIB_TCP6TABLE_OWNER_MODULE, MIB_TCP6ROW_OWNER_MODULE>(*bytes);
        return RowsOf<MIB_TCPTABLE_OWNER_MODULE, MIB_TCPROW_OWNER_MODULE>(*bytes);
    }
    return ReadPidRows(family, listeners);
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

// The row in the IPv4 table, else among the IPv4 connections of the IPv6 table (a mapped row
// of the connection tables). `read` is ReadOwnerRows or ReadPidRows.
TRowSearch FindRowOfEitherFamily(std::optional<std::vector<TOwnerRow>> (*read)(ULONG family, bool listeners),
    const TConnectionEnds& ends, TOwnerRow* found)
{
    const TRowSearch ipv4 = FindRow(read(AF_INET, ends.Listening), ends, found);
    if (ipv4 != TRowSearch::Missing)
        return ipv4;
    return FindRow(read(AF_INET6, ends.Listening), ends, found);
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
    switch (FindRowOfEitherFamily(&ReadOwnerRows, ends, &row)) {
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
    switch (FindRowOfEitherFamily(&ReadPidRows, ends, &row)) {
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
