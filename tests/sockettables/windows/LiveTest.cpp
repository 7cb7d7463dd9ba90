// The Windows backend over known sockets, in a private network namespace that holds only
// them (run by wine/run-in-netns): some opened by python3 outside Wine, IPv6 ones among them,
// some through Winsock by this test. The platform decides the order of the rows, so rows compare as
// sets; every text compares exactly.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "net/IPHelper.h"
#include "tests/sockettables/windows/WinSockets.h"
#include "tests/support/Lines.h"
#include "tests/support/Records.h"

namespace {

using Record = std::vector<std::string>;

// Opened by known-sockets.py.
const std::vector<Record> kPythonRecords = {
    {"  0.  0.  0.  0", "HTTP", "...", "...", "listening"},
    {"127.  0.  0.  1", "47001", "...", "...", "listening"},
    {"127.  0.  0.  1", "47001", "127.  0.  0.  1", "47002", "established"},
    {"127.  0.  0.  1", "47002", "127.  0.  0.  1", "47001", "established"},
    // IPv6 sockets. The listeners on :: (dual-stack 47021 and 47025, IPv6-only 47022) are not
    // listed: the system's table does not say whether they take IPv4. Nor is ::1 (47023).
    {"127.  0.  0.  1", "47024", "...", "...", "listening"},  // on ::ffff:127.0.0.1
    {"  0.  0.  0.  0", "47025", "...", "...", "listening"},  // the IPv4 one of the two
    // Both sides of an IPv4 connection to the dual-stack listener on 47021.
    {"127.  0.  0.  1", "47021", "127.  0.  0.  1", "47026", "established"},
    {"127.  0.  0.  1", "47026", "127.  0.  0.  1", "47021", "established"},
};
const std::vector<std::string> kPythonUdpLines = {
    "  0.  0.  0.  0 : DNS   ",
    "127.  0.  0.  1 : 47003 ",
    // Not the sockets on :: (47027 dual-stack, 47028 IPv6-only); the dual-stack socket
    // connected to 127.0.0.1, with its mapped local address.
    "127.  0.  0.  1 : 47029 ",
};

// Opened here, through Winsock.
const std::vector<Record> kWinsockRecords = {
    {"127.  0.  0.  1", "FTPC", "...", "...", "listening"},
    {"127.  0.  0.  1", "47011", "...", "...", "listening"},
    {"127.  0.  0.  1", "47011", "127.  0.  0.  1", "47012", "established"},
    {"127.  0.  0.  1", "47012", "127.  0.  0.  1", "47011", "established"},
};
const std::vector<std::string> kWinsockUdpLines = {
    "127.  0.  0.  1 : NTP   ",
    "127.  0.  0.  1 : 47013 ",
};

template <typename T> std::vector<T> Sorted(std::vector<T> items)
{
    std::sort(items.begin(), items.end());
    return items;
}

template <typename T> std::vector<T> Joined(std::vector<T> a, const std::vector<T>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(LiveWindowsTables, ReadersListThePythonAndWinsockSocketsExactly)
{
    winsock::Session session;
    ASSERT_TRUE(session.ok()) << winsock::LastError();
    std::vector<winsock::Socket> held;
    held.push_back(winsock::TcpListen("127.0.0.1", 21));
    held.push_back(winsock::TcpListen("127.0.0.1", 47011));
    held.push_back(winsock::TcpConnect("127.0.0.1", 47012, 47011));
    held.push_back(winsock::Accept(held[1]));
    held.push_back(winsock::UdpBind("127.0.0.1", 123));
    held.push_back(winsock::UdpBind("127.0.0.1", 47013));
    for (const winsock::Socket& s : held) {
        ASSERT_TRUE(s.valid()) << winsock::LastError();
    }

    std::vector<TTcpConnStatus> list;
    ReadTcpConnections(&list);
    const std::vector<Record> records = RecordTexts(list);
    TStringList memo;
    ReadUdpListeners(&memo);
    const std::vector<std::string> lines = LinesOf(memo);

    EXPECT_EQ(Sorted(records), Sorted(Joined(kPythonRecords, kWinsockRecords)));
    EXPECT_EQ(Sorted(lines), Sorted(Joined(kPythonUdpLines, kWinsockUdpLines)));
}

}  // namespace
