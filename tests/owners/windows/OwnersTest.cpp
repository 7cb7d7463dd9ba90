// The owner lookup on Windows: this program's own Winsock sockets are found as this
// program, with its full path; a socket gone is "closed"; a listener of another program
// (under Wine: one outside Wine) is found but never taken for ours.

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "platform/owners/ConnectionOwners.h"
#include "platform/owners/windows/ProgramPath.h"
#include "tests/sockettables/windows/WinSockets.h"
#include "tests/support/OwnersPrinting.h"

namespace {

using owners::FindConnectionOwner;
using owners::TConnectionEnds;
using owners::TConnectionOwner;
using owners::TOwnerState;

constexpr uint32_t kLoopback = 0x0100007Fu;  // 127.0.0.1 in the table's byte order

std::string OwnPath()
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, path, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, path, static_cast<int>(length), utf8.data(), bytes, nullptr, nullptr);
    return utf8;
}

class WindowsOwners : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(session_.ok()) << winsock::LastError(); }
    winsock::Session session_;
};

TEST(ProgramPath, GivesThisProgramsFullPathInUtf8)
{
    EXPECT_EQ(owners::ProgramPath(GetCurrentProcessId()), OwnPath());
}

// Windows gives each socket's process id. Wine 8 gives 0 for every socket, this program's
// too: the row is found, and its owner is the one Windows names pid 0 by.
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
        const TConnectionOwner owner = FindConnectionOwner(end);
        if (owner.Pid == 0) {
            std::printf("port %u: the system gave owner pid 0 (as Wine does)\n", end.LocalPort);
            EXPECT_EQ(owner, owners::FoundOwner(0, "System Idle Process", ""));
            continue;
        }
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
        for (int wait = 0; wait < 40 && FindConnectionOwner(end).State != TOwnerState::Closed; ++wait)
            Sleep(50);
        EXPECT_EQ(FindConnectionOwner(end), owners::NoOwner(TOwnerState::Closed)) << end.LocalPort;
    }
    // A connection is not the listener of the same local end.
    EXPECT_EQ(FindConnectionOwner({kLoopback, port, kLoopback, 47012, false}),
        owners::NoOwner(TOwnerState::Closed));
}

TEST_F(WindowsOwners, AnAnswerHoldsUntilItsSocketGoes)
{
    uint16_t port = 0;
    owners::TOwnerCheck check;
    {
        const winsock::Socket listener = winsock::TcpListen("127.0.0.1", 0);
        ASSERT_TRUE(listener.valid()) << winsock::LastError();
        port = listener.port();
        ASSERT_NE(FindConnectionOwner({kLoopback, port, 0, 0, true}, &check).State, TOwnerState::Closed);
        EXPECT_TRUE(owners::OwnerStillHolds({kLoopback, port, 0, 0, true}, check));
        EXPECT_FALSE(owners::OwnerStillHolds({kLoopback, port, 0, 0, true}, owners::TOwnerCheck {}));
    }
    EXPECT_FALSE(owners::OwnerStillHolds({kLoopback, port, 0, 0, true}, check));
    owners::TOwnerCheck closed;
    ASSERT_EQ(FindConnectionOwner({kLoopback, port, 0, 0, true}, &closed).State, TOwnerState::Closed);
    EXPECT_TRUE(owners::OwnerStillHolds({kLoopback, port, 0, 0, true}, closed));
}

TEST_F(WindowsOwners, AListenerOfAProgramOutsideIsNotTakenForOurs)
{
    const TConnectionOwner owner = FindConnectionOwner({kLoopback, 47011, 0, 0, true});
    std::printf("a listener held outside Wine: state %d, pid %u, name \"%s\", path \"%s\"\n",
        static_cast<int>(owner.State), static_cast<unsigned>(owner.Pid), owner.Name.c_str(),
        owner.Path.c_str());
    EXPECT_TRUE(owner.State == TOwnerState::Found || owner.State == TOwnerState::NotVisible);
    EXPECT_NE(owner.Pid, GetCurrentProcessId());
}

}  // namespace
