// The Windows owner lookup over scripted tables with owners: rows of this test's own process
// (Wine gives every real socket to pid 0, so only a script reaches the branch that names a
// program), of a pid taken since by a later process, of pid 0, and tables refused.

#include <winsock2.h>

#include <windows.h>

#include <iphlpapi.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/owners/ConnectionOwners.h"
#include "platform/owners/windows/OwnerTableCall.h"
#include "tests/owners/windows/OwnPath.h"
#include "tests/support/OwnersPrinting.h"

namespace {

using owners::TConnectionEnds;
using owners::TConnectionOwner;
using owners::THiddenProcess;
using owners::TOwnerState;

constexpr uint32_t kLoopback = 0x0100007Fu;  // 127.0.0.1 in the table's byte order
// 8080 is 0x1F90; the table keeps it high byte first (0x1F, 0x90), and those two bytes read back
// as a little-endian DWORD give 0x901F, so the lookup has to swap them back to match the
// host-order 8080 in its ends.
constexpr DWORD kPort8080 = 0x901F;  // 8080 in network order, as the table keeps it
// 49152 is 0xC000 in network order, with bytes 0xC0, 0x00, which read back as 0x00C0, the same way
// kPort8080 is derived.
constexpr DWORD kPort49152 = 0x00C0;
// Rows stamped with this creation time predate the process that now holds their pid; for this
// process's own pid that makes the pid read as reused.
constexpr uint64_t kIn2022 = 133'000'000'000'000'000ULL;  // FILETIME units

// One row of a scripted table. The ports are kept in the table's network order, and the state is a
// MIB_TCP_STATE_* code. The addresses are not scripted: the fill lambdas below always write
// loopback, IPv4 or mapped.
struct TScriptedRow {
    DWORD state;
    DWORD localPort;
    DWORD remotePort;
    DWORD pid;
    // FILETIME units. Only the module classes carry it, as liCreateTimestamp; the pid classes have
    // no field for it. Zero stands for a table without creation times.
    uint64_t created;
};

// The script: the IPv4 table's rows, and whether each table class is given.
std::vector<TScriptedRow> rows;
// When false, ScriptedTable answers ERROR_NOT_SUPPORTED for that IPv4 table class. The fixture's
// destructor sets both back to true.
bool moduleTables = true;
bool pidTables = true;
// The IPv6 table's rows, IPv4 connections of dual-stack sockets (both ends IPv4-mapped), and
// which classes it gives: by default none, a machine without IPv6.
std::vector<TScriptedRow> rows6;
// The same gates for the IPv6 table. The fixture restores both to false, so an IPv6 table appears
// only in a test that turns it on.
bool moduleTables6 = false;
bool pidTables6 = false;

// Answers as GetExtendedTcpTable does. With no buffer, or one too small, it stores the size needed
// and returns ERROR_INSUFFICIENT_BUFFER, so the caller can allocate and call again. Otherwise it
// writes the row count followed by the rows. Example: one MIB_TCPROW_OWNER_PID (24 bytes) after
// the 4-byte dwNumEntries needs 28 bytes.
template <typename Table, typename Row, typename Fill>
ULONG Answer(const std::vector<TScriptedRow>& rows, void* table, ULONG* size, Fill fill)
{
    const ULONG needed = static_cast<ULONG>(offsetof(Table, table) + rows.size() * sizeof(Row));
    if (table == nullptr || *size < needed) {
        *size = needed;
        return ERROR_INSUFFICIENT_BUFFER;
    }
    // Everything is written with memcpy through a byte pointer, so the caller's buffer need not be
    // aligned for Table or Row.
    auto* bytes = static_cast<unsigned char*>(table);
    const DWORD count = static_cast<DWORD>(rows.size());
    std::memcpy(bytes, &count, sizeof count);
    for (size_t i = 0; i < rows.size(); ++i) {
        // Zeroed first, so every field the fill leaves alone reads as zero, such as a listener's
        // remote address or the module fields.
        Row row {};
        fill(rows[i], &row);
        std::memcpy(bytes + offsetof(Table, table) + i * sizeof row, &row, sizeof row);
    }
    return NO_ERROR;
}

// ::ffff:127.0.0.1 into a table's 16 bytes.
void MappedLoopback(UCHAR* address)
{
    const UCHAR mapped[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 127, 0, 0, 1};
    std::memcpy(address, mapped, sizeof mapped);
}

// Serves AF_INET6 requests from rows6. The module and pid classes are each gated by their own
// flag, and any other class is an invalid parameter.
ULONG ScriptedTable6(void* table, ULONG* size, TCP_TABLE_CLASS kind)
{
    // A generic lambda, because the module and pid row types share these field names. A listener's
    // remote address stays zero (::) because Answer zeroed the row.
    const auto ends = [](const TScriptedRow& from, auto* row) {
        row->dwState = from.state;
        MappedLoopback(row->ucLocalAddr);
        row->dwLocalPort = from.localPort;
        if (from.state != MIB_TCP_STATE_LISTEN)
            MappedLoopback(row->ucRemoteAddr);
        row->dwRemotePort = from.remotePort;
        row->dwOwningPid = from.pid;
    };
    // The listener and connection classes get the same rows: the script does not split them by
    // state.
    switch (kind) {
    case TCP_TABLE_OWNER_MODULE_LISTENER:
    case TCP_TABLE_OWNER_MODULE_CONNECTIONS:
        if (!moduleTables6)
            return ERROR_NOT_SUPPORTED;
        return Answer<MIB_TCP6TABLE_OWNER_MODULE, MIB_TCP6ROW_OWNER_MODULE>(
            rows6, table, size, [&](const TScriptedRow& from, MIB_TCP6ROW_OWNER_MODULE* row) {
                ends(from, row);
                row->liCreateTimestamp.QuadPart = static_cast<LONGLONG>(from.created);
            });
    case TCP_TABLE_OWNER_PID_LISTENER:
    case TCP_TABLE_OWNER_PID_CONNECTIONS:
        if (!pidTables6)
            return ERROR_NOT_SUPPORTED;
        // Pid rows have no creation time, so `ends` alone fills them.
        return Answer<MIB_TCP6TABLE_OWNER_PID, MIB_TCP6ROW_OWNER_PID>(rows6, table, size, ends);
    default:
        return ERROR_INVALID_PARAMETER;
    }
}

// Installed by the fixture through owners::SetOwnerTableCall. It answers by family: IPv6 goes to
// ScriptedTable6, any family other than IPv4 is refused, and IPv4 is served from `rows`.
ULONG ScriptedTable(void* table, ULONG* size, ULONG family, TCP_TABLE_CLASS kind)
{
    if (family == AF_INET6)
        return ScriptedTable6(table, size, kind);
    if (family != AF_INET)
        return ERROR_INVALID_PARAMETER;
    const auto ends = [](const TScriptedRow& from, auto* row) {
        row->dwState = from.state;
        row->dwLocalAddr = kLoopback;
        row->dwLocalPort = from.localPort;
        row->dwRemoteAddr = from.state == MIB_TCP_STATE_LISTEN ? 0 : kLoopback;
        row->dwRemotePort = from.remotePort;
        row->dwOwningPid = from.pid;
    };
    switch (kind) {
    case TCP_TABLE_OWNER_MODULE_LISTENER:
    case TCP_TABLE_OWNER_MODULE_CONNECTIONS:
        if (!moduleTables)
            return ERROR_NOT_SUPPORTED;
        return Answer<MIB_TCPTABLE_OWNER_MODULE, MIB_TCPROW_OWNER_MODULE>(
            rows, table, size, [&](const TScriptedRow& from, MIB_TCPROW_OWNER_MODULE* row) {
                ends(from, row);
                row->liCreateTimestamp.QuadPart = static_cast<LONGLONG>(from.created);
            });
    case TCP_TABLE_OWNER_PID_LISTENER:
    case TCP_TABLE_OWNER_PID_CONNECTIONS:
        if (!pidTables)
            return ERROR_NOT_SUPPORTED;
        return Answer<MIB_TCPTABLE_OWNER_PID, MIB_TCPROW_OWNER_PID>(rows, table, size, ends);
    default:
        return ERROR_INVALID_PARAMETER;
    }
}

// This process's creation time as one 64-bit FILETIME count, the high word shifted above the low.
// It stamps a row as made by the process that now holds the pid.
uint64_t OwnStart()
{
    FILETIME created {}, exited {}, kernel {}, user {};
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    return (static_cast<uint64_t>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

// The constructor installs the scripted table. The destructor uninstalls it and resets every
// script global to its default, so no test inherits another's rows or refused classes.
class ScriptedOwners : public ::testing::Test {
protected:
    ScriptedOwners() { owners::SetOwnerTableCall(ScriptedTable); }
    ~ScriptedOwners() override
    {
        owners::SetOwnerTableCall(nullptr);
        rows.clear();
        rows6.clear();
        moduleTables = pidTables = true;
        moduleTables6 = pidTables6 = false;
    }
};

TEST_F(ScriptedOwners, EachRowGivesItsAnswer)
{
    const DWORD self = GetCurrentProcessId();
    // Host-order ports, while the scripted rows hold network order. A match therefore shows the
    // lookup converting between the two.
    const TConnectionEnds listener {kLoopback, 8080, 0, 0, true};
    const TConnectionEnds connection {kLoopback, 49152, kLoopback, 8080, false};
    const TConnectionOwner thisProgram = owners::FoundOwner(self, "owners_windows_rows_test.exe", OwnPath());
    struct Case {
        const char* what;
        TScriptedRow row;
        bool modules;  // whether the tables with modules (and creation times) are given
        TConnectionEnds ends;
        TConnectionOwner owner;
    };
    const Case cases[] = {
        {"this process's listener", {MIB_TCP_STATE_LISTEN, kPort8080, 0, self, OwnStart()}, true, listener,
            thisProgram},
        {"its connection", {MIB_TCP_STATE_ESTAB, kPort49152, kPort8080, self, OwnStart()}, true, connection,
            thisProgram},
        {"a table without modules", {MIB_TCP_STATE_LISTEN, kPort8080, 0, self, 0}, false, listener,
            thisProgram},
        {"a connection made before this process started, by the pid's ended holder",
            {MIB_TCP_STATE_ESTAB, kPort49152, kPort8080, self, kIn2022}, true, connection,
            owners::NoOwner(TOwnerState::NotVisible, self, THiddenProcess::IdReused)},
        {"pid 0", {MIB_TCP_STATE_LISTEN, kPort8080, 0, 0, kIn2022}, true, listener,
            owners::NoOwner(TOwnerState::NotVisible, 0, THiddenProcess::NoPid)},
        {"the system", {MIB_TCP_STATE_LISTEN, kPort8080, 0, 4, kIn2022}, true, listener,
            owners::FoundOwner(4, "System", "")},
        {"another port only", {MIB_TCP_STATE_LISTEN, kPort49152, 0, self, 0}, true, listener,
            owners::NoOwner(TOwnerState::Closed)},
        {"a connection waiting out its time", {MIB_TCP_STATE_TIME_WAIT, kPort49152, kPort8080, self, 0}, true,
            connection, owners::NoOwner(TOwnerState::Closed)},
    };
    // Each case replaces the whole table with its one row and chooses whether the module classes
    // are given; the pid classes stay given.
    for (const Case& c : cases) {
        rows = {c.row};
        moduleTables = c.modules;
        owners::TOwnerCheck check;
        EXPECT_EQ(owners::FindConnectionOwner(c.ends, &check), c.owner) << c.what;
        // The answer holds while the table says the same, and not once the row goes, or comes
        // back with another process.
        EXPECT_TRUE(owners::OwnerStillHolds(c.ends, check)) << c.what;
        // A Closed answer has no row or owner that could change under it, so only found or hidden
        // owners are checked against a changed table.
        if (c.owner.State == TOwnerState::Closed)
            continue;
        // Gives the row a pid different from its own: 4 for any other pid, 8 when the row was the
        // system's 4.
        rows[0].pid = c.row.pid == 4 ? 8 : 4;
        EXPECT_FALSE(owners::OwnerStillHolds(c.ends, check)) << c.what;
        rows.clear();
        // With the table empty, the row is gone.
        EXPECT_FALSE(owners::OwnerStillHolds(c.ends, check)) << c.what;
    }
}

// With both IPv4 classes refused, the lookup cannot read the table at all. The answer is Unknown
// rather than Closed, and its check never holds, even against the same table.
TEST_F(ScriptedOwners, NoTableIsNoAnswer)
{
    rows = {{MIB_TCP_STATE_LISTEN, kPort8080, 0, GetCurrentProcessId(), 0}};
    moduleTables = pidTables = false;
    owners::TOwnerCheck check;
    EXPECT_EQ(owners::FindConnectionOwner({kLoopback, 8080, 0, 0, true}, &check),
        owners::NoOwner(TOwnerState::Unknown));
    EXPECT_FALSE(owners::OwnerStillHolds({kLoopback, 8080, 0, 0, true}, check));
}

// A mapped row's owner comes from the IPv6 table: a class the system refuses falls back to the
// next, and only when it refuses every class (no IPv6) is the table empty.
TEST_F(ScriptedOwners, AnIpv6TableClassRefusedFallsBackToTheNextClass)
{
    const DWORD self = GetCurrentProcessId();
    const TConnectionEnds connection {kLoopback, 49152, kLoopback, 8080, false};
    const TConnectionOwner thisProgram = owners::FoundOwner(self, "owners_windows_rows_test.exe", OwnPath());
    const struct {
        const char* what;
        bool modules;
        bool pids;
        TConnectionOwner owner;
    } cases[] = {
        {"both classes given", true, true, thisProgram},
        {"the class with modules refused", false, true, thisProgram},
        {"no IPv6", false, false, owners::NoOwner(TOwnerState::Closed)},
    };
    for (const auto& c : cases) {
        // The IPv4 table is left empty, so the IPv4 ends can match only this mapped row in the
        // IPv6 table.
        rows6 = {{MIB_TCP_STATE_ESTAB, kPort49152, kPort8080, self, OwnStart()}};
        moduleTables6 = c.modules;
        pidTables6 = c.pids;
        owners::TOwnerCheck check;
        EXPECT_EQ(owners::FindConnectionOwner(connection, &check), c.owner) << c.what;
        EXPECT_TRUE(owners::OwnerStillHolds(connection, check)) << c.what;
        if (c.owner.State == TOwnerState::Closed)
            continue;
        // Removing the IPv6 row alone ends the answer.
        rows6.clear();
        EXPECT_FALSE(owners::OwnerStillHolds(connection, check)) << c.what;
    }
}

}  // namespace
