// The owner lookup on Windows: this program's own Winsock sockets are found as this
// program, with its full path, wherever the system reports their owner; a socket gone is
// "closed"; a listener of another program (under Wine: one outside Wine) is never taken for
// ours, nor are the IPv4 connections of its IPv6 sockets taken for closed; and the answer for
// each kind of table row, pid 0 and a pid taken by a later process among them.

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/owners/ConnectionOwners.h"
#include "platform/owners/windows/OwnerOfRow.h"
#include "platform/owners/windows/ProcessImage.h"
#include "tests/owners/windows/OwnPath.h"
#include "tests/sockettables/windows/WinSockets.h"
#include "tests/support/OwnersPrinting.h"

namespace {

using owners::FindConnectionOwner;
using owners::TConnectionEnds;
using owners::TConnectionOwner;
using owners::TOwnerState;

constexpr uint32_t kLoopback = 0x0100007Fu;  // 127.0.0.1 in the table's byte order

// Polls until `done` holds: a close reaches the table once it is acknowledged, soon on any
// machine. The bound (10 s) only makes a fault fail rather than hang; the caller checks.
template <typename Done> void WaitFor(Done done)
{
    for (int wait = 0; wait < 200 && !done(); ++wait)
        Sleep(50);
}

// The owner's pid the system's own table reports for a listener or a connection; none when
// the table has no such row.
std::optional<uint32_t> ReportedPid(const TConnectionEnds& ends)
{
    std::vector<unsigned char> table;
    DWORD size = 0;
    for (int attempt = 0; attempt < 4; ++attempt) {
        const DWORD result = GetExtendedTcpTable(
            table.empty() ? nullptr : table.data(), &size, FALSE, AF_INET, TCP_TABLE_OWNER_PID_ALL, 0);
        if (result == NO_ERROR && !table.empty())
            break;
        table.assign(size + 1024, 0);
        size = static_cast<DWORD>(table.size());
    }
    const auto* rows = reinterpret_cast<const MIB_TCPTABLE_OWNER_PID*>(table.data());
    for (DWORD i = 0; !table.empty() && i < rows->dwNumEntries; ++i) {
        const MIB_TCPROW_OWNER_PID& row = rows->table[i];
        const bool listening = row.dwState == MIB_TCP_STATE_LISTEN;
        if (listening == ends.Listening && row.dwLocalAddr == ends.LocalAddress &&
            ntohs(static_cast<u_short>(row.dwLocalPort)) == ends.LocalPort &&
            (listening ||
                (row.dwRemoteAddr == ends.RemoteAddress &&
                    ntohs(static_cast<u_short>(row.dwRemotePort)) == ends.RemotePort)))
            return row.dwOwningPid;
    }
    return std::nullopt;
}

class WindowsOwners : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(session_.ok()) << winsock::LastError(); }
    winsock::Session session_;
};

TEST(ProcessImage, GivesThisProgramsFullPathInUtf8AndItsStart)
{
    const owners::TProcessImage image = owners::ReadProcessImage(GetCurrentProcessId());
    EXPECT_TRUE(image.Opened);
    EXPECT_EQ(image.Path, OwnPath());
    EXPECT_NE(image.Created, 0u);
    EXPECT_EQ(owners::ReadProcessStart(GetCurrentProcessId()), image.Created);
}

TEST(OwnerOfRow, NamesTheProgramOnlyOfTheProcessThatMadeTheConnection)
{
    constexpr uint64_t kSecond = 10'000'000;  // FILETIME units
    constexpr uint64_t kMade = 133'000'000'000'000'000ULL;  // in 2022
    const char* const path = "C:\\Tools\\probe.exe";
    const TConnectionOwner probe = owners::FoundOwner(1200, "probe.exe", path);
    const TConnectionOwner hidden = owners::NoOwner(TOwnerState::NotVisible, 1200);
    const TConnectionOwner reused =
        owners::NoOwner(TOwnerState::NotVisible, 1200, owners::THiddenProcess::IdReused);
    struct Case {
        const char* what;
        uint32_t pid;
        uint64_t created;  // the connection
        bool opened;  // the process
        const char* path;
        uint64_t started;
        const TConnectionOwner& owner;
    };
    const TConnectionOwner system = owners::FoundOwner(4, "System", "");
    const TConnectionOwner none = owners::NoOwner(TOwnerState::NotVisible, 0, owners::THiddenProcess::NoPid);
    const Case cases[] = {
        {"the process that made it", 1200, kMade, true, path, kMade - 60 * kSecond, probe},
        {"a table without creation times", 1200, 0, true, path, kMade + 600 * kSecond, probe},
        {"a start a clock tick or step after the connection", 1200, kMade, true, path, kMade + kSecond,
            probe},
        {"a later process that took the ended maker's id", 1200, kMade, true, path, kMade + 30 * kSecond,
            reused},
        {"a later process that gives no path", 1200, kMade, true, "", kMade + 30 * kSecond, reused},
        {"a process not ours to open", 1200, kMade, false, "", 0, hidden},
        {"a process that gives no path", 1200, kMade, true, "", kMade - kSecond, hidden},
        {"the system", 4, kMade, false, "", 0, system},
        // A listener or a connection is never the idle process's: Wine reports 0 for every one.
        {"pid 0", 0, kMade, false, "", 0, none},
    };
    for (const Case& c : cases) {
        const owners::TProcessImage image {c.opened, c.path, c.started};
        EXPECT_EQ(owners::OwnerOfRow(c.pid, c.created, image), c.owner) << c.what;
    }
}

// Windows reports each socket's process id; Wine 8 reports 0 for every socket, this
// program's too, and the row's owner is then not visible.
TEST_F(WindowsOwners, ThisProgramsListenerAndConnectionShowThisProgram)
{
    const winsock::Socket listener = winsock::TcpListen("127.0.0.1", 0);
    ASSERT_TRUE(listener.valid()) << winsock::LastError();
    const winsock::Socket client = winsock::TcpConnect("127.0.0.1", 0, listener.port());
    const winsock::Socket served = winsock::Accept(listener);
    ASSERT_TRUE(client.valid() && served.valid()) << winsock::LastError();

    const TConnectionEnds ends[] = {
        {kLoopback, listener.port(), 0, 0, true},
        {kLoopback, client.port(), kLoopback, listener.port(), false},
        {kLoopback, listener.port(), kLoopback, client.port(), false},
    };
    for (const TConnectionEnds& end : ends) {
        const std::optional<uint32_t> reported = ReportedPid(end);
        ASSERT_TRUE(reported.has_value()) << end.LocalPort;
        const TConnectionOwner owner = FindConnectionOwner(end);
        if (*reported == 0) {
            std::printf("port %u: the system reported no owner (as Wine does)\n", end.LocalPort);
            EXPECT_EQ(owner, owners::NoOwner(TOwnerState::NotVisible, 0, owners::THiddenProcess::NoPid));
            continue;
        }
        EXPECT_EQ(*reported, GetCurrentProcessId());
        EXPECT_EQ(owner, owners::FoundOwner(GetCurrentProcessId(), "owners_windows_test.exe", OwnPath()));
    }
}

TEST_F(WindowsOwners, ASocketGoneIsClosed)
{
    uint16_t port = 0;
    TConnectionEnds connection[2];
    {
        const winsock::Socket listener = winsock::TcpListen("127.0.0.1", 0);
        ASSERT_TRUE(listener.valid()) << winsock::LastError();
        port = listener.port();
        const winsock::Socket client = winsock::TcpConnect("127.0.0.1", 0, port);
        const winsock::Socket served = winsock::Accept(listener);
        ASSERT_TRUE(client.valid() && served.valid()) << winsock::LastError();
        connection[0] = {kLoopback, client.port(), kLoopback, port, false};
        connection[1] = {kLoopback, port, kLoopback, client.port(), false};
        ASSERT_NE(FindConnectionOwner({kLoopback, port, 0, 0, true}).State, TOwnerState::Closed);
        for (const TConnectionEnds& end : connection)
            ASSERT_NE(FindConnectionOwner(end).State, TOwnerState::Closed);
    }
    EXPECT_EQ(FindConnectionOwner({kLoopback, port, 0, 0, true}), owners::NoOwner(TOwnerState::Closed));
    // The end that closed first waits out its time in the table, held by no process; the other
    // leaves the table once its close is acknowledged.
    for (const TConnectionEnds& end : connection) {
        WaitFor([&] { return FindConnectionOwner(end).State == TOwnerState::Closed; });
        EXPECT_EQ(FindConnectionOwner(end), owners::NoOwner(TOwnerState::Closed)) << end.LocalPort;
    }
    // A connection is not the listener of the same local end.
    EXPECT_EQ(FindConnectionOwner({kLoopback, port, kLoopback, 47012, false}),
        owners::NoOwner(TOwnerState::Closed));
}

// The listener and a connection: each answer holds while its socket stays, and the "closed"
// that follows holds while none is there.
TEST_F(WindowsOwners, AnAnswerHoldsUntilItsSocketGoes)
{
    TConnectionEnds ends[2];
    owners::TOwnerCheck checks[2];
    {
        const winsock::Socket listener = winsock::TcpListen("127.0.0.1", 0);
        ASSERT_TRUE(listener.valid()) << winsock::LastError();
        const winsock::Socket client = winsock::TcpConnect("127.0.0.1", 0, listener.port());
        const winsock::Socket served = winsock::Accept(listener);
        ASSERT_TRUE(client.valid() && served.valid()) << winsock::LastError();
        ends[0] = {kLoopback, listener.port(), 0, 0, true};
        ends[1] = {kLoopback, listener.port(), kLoopback, client.port(), false};
        for (int i = 0; i < 2; ++i) {
            ASSERT_NE(FindConnectionOwner(ends[i], &checks[i]).State, TOwnerState::Closed) << i;
            EXPECT_TRUE(owners::OwnerStillHolds(ends[i], checks[i])) << i;
            EXPECT_FALSE(owners::OwnerStillHolds(ends[i], owners::TOwnerCheck {})) << i;
        }
    }
    // A connection's end may stay open in the table until the close is acknowledged.
    for (int i = 0; i < 2; ++i) {
        WaitFor([&] { return !owners::OwnerStillHolds(ends[i], checks[i]); });
        EXPECT_FALSE(owners::OwnerStillHolds(ends[i], checks[i])) << i;
        owners::TOwnerCheck closed;
        ASSERT_EQ(FindConnectionOwner(ends[i], &closed).State, TOwnerState::Closed) << i;
        EXPECT_TRUE(owners::OwnerStillHolds(ends[i], closed)) << i;
    }
}

TEST_F(WindowsOwners, AListenerOfAProgramOutsideIsNotTakenForOurs)
{
    const TConnectionOwner owner = FindConnectionOwner({kLoopback, 47011, 0, 0, true});
    std::printf("a listener held outside Wine: state %d, pid %u, name \"%s\", path \"%s\"\n",
        static_cast<int>(owner.State), static_cast<unsigned>(owner.Pid), owner.Name.c_str(),
        owner.Path.c_str());
    EXPECT_TRUE(owner.State == TOwnerState::Found || owner.State == TOwnerState::NotVisible);
    EXPECT_NE(owner.Pid, GetCurrentProcessId());
    if (ReportedPid({kLoopback, 47011, 0, 0, true}) == 0u) {
        EXPECT_EQ(owner, owners::NoOwner(TOwnerState::NotVisible, 0, owners::THiddenProcess::NoPid));
    }
}

// The IPv4 connections of IPv6 sockets held outside Wine: the accepted side of a connection
// to a dual-stack listener and a listener on a mapped address are in the IPv6 table only.
// Each has an owner to look up, as any other row, and never reads "closed".
TEST_F(WindowsOwners, TheIpv4ConnectionsOfIpv6SocketsHaveTheirOwners)
{
    const TConnectionEnds ends[] = {
        {kLoopback, 47021, kLoopback, 47022, false},
        {kLoopback, 47023, 0, 0, true},
    };
    for (const TConnectionEnds& end : ends) {
        SCOPED_TRACE(end.LocalPort);
        owners::TOwnerCheck check;
        const TConnectionOwner owner = FindConnectionOwner(end, &check);
        EXPECT_TRUE(owner.State == TOwnerState::Found || owner.State == TOwnerState::NotVisible);
        EXPECT_NE(owner.Pid, GetCurrentProcessId());
        EXPECT_TRUE(owners::OwnerStillHolds(end, check));
    }
}

}  // namespace
