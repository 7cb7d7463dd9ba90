// The kernel backend against the kernel: each test runs in a network namespace of its own
// holding only the sockets it opens on loopback.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>

#include "net/IPHelper.h"
#include "platform/sockettables/SocketTables.h"
#include "platform/sockettables/linux/sockdiag/Transport.h"
#include "tests/live/NamespaceTest.h"
#include "tests/live/Sockets.h"
#include "tests/live/SsTable.h"
#include "tests/support/Lines.h"
#include "tests/support/Records.h"

namespace {

using live::Socket;

class LiveTables : public live::NamespaceTest {
protected:
    Socket Keep(Socket s)
    {
        EXPECT_TRUE(s.valid()) << live::LastSocketError();
        return s;
    }

    // The known set: listeners on well-known and plain ports, established pairs on
    // 127.0.0.1 and 127.0.0.2, one connection in TIME_WAIT, UDP sockets.
    void OpenKnownSockets()
    {
        Socket http = Keep(live::TcpListen("0.0.0.0", 80));
        Socket ftp = Keep(live::TcpListen("127.0.0.1", 21));
        Socket plain = Keep(live::TcpListen("0.0.0.0", 5000));
        Socket high = Keep(live::TcpListen("127.0.0.1", 40000));

        sockets_.push_back(Keep(live::TcpConnect("127.0.0.1", 41000, "127.0.0.1", 40000)));
        sockets_.push_back(Keep(live::Accept(high)));
        sockets_.push_back(Keep(live::TcpConnect("127.0.0.2", 42000, "127.0.0.2", 5000)));
        sockets_.push_back(Keep(live::Accept(plain)));

        // The client closes first, so its end stays in TIME_WAIT.
        Socket client = Keep(live::TcpConnect("127.0.0.1", 43000, "127.0.0.1", 21));
        Socket served = Keep(live::Accept(ftp));
        client.Close();
        WaitForState(43000, MIB_TCP_STATE_FIN_WAIT2);
        served.Close();
        WaitForState(43000, MIB_TCP_STATE_TIME_WAIT);

        for (Socket* listener : {&http, &ftp, &plain, &high})
            sockets_.push_back(std::move(*listener));
        sockets_.push_back(Keep(live::UdpBind("0.0.0.0", 53)));
        sockets_.push_back(Keep(live::UdpBind("127.0.0.1", 123)));
        sockets_.push_back(Keep(live::UdpBind("127.0.0.2", 40001)));
        sockets_.push_back(Keep(live::UdpConnect("127.0.0.1", 40002, "127.0.0.1", 123)));
    }

    // Waits until the only sockets on local port `port` are one in `state`, as ss lists them
    // (the backend's table holds listening and established sockets only).
    static void WaitForState(uint32_t port, uint32_t state)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        std::vector<live::Endpoints> seen;
        while (std::chrono::steady_clock::now() < deadline) {
            seen.clear();
            for (const auto& e : live::SsTable(true).value_or(std::vector<live::Endpoints> {}))
                if (e.localPort == port || e.remotePort == port)
                    seen.push_back(e);
            // Both ends: ours in `state`, the peer gone (or in its matching closing state).
            if (std::any_of(seen.begin(), seen.end(),
                    [&](const auto& e) { return e.localPort == port && e.state == state; }) &&
                (state != MIB_TCP_STATE_TIME_WAIT || seen.size() == 1))
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ADD_FAILURE() << "port " << port << " never reached state " << state << ":\n" << live::Describe(seen);
    }

    std::vector<Socket> sockets_;
};

// What the readers make of the known sockets: the records in sorted order (the TIME_WAIT
// connection is not among them) and the UDP lines.
const std::vector<std::vector<std::string>> kKnownRecords = {
    {"  0.  0.  0.  0", "HTTP", "...", "...", "listening"},
    {"  0.  0.  0.  0", "5000", "...", "...", "listening"},
    {"127.  0.  0.  1", "FTPC", "...", "...", "listening"},
    {"127.  0.  0.  1", "40000", "...", "...", "listening"},
    {"127.  0.  0.  1", "40000", "127.  0.  0.  1", "41000", "established"},
    {"127.  0.  0.  1", "41000", "127.  0.  0.  1", "40000", "established"},
    {"127.  0.  0.  2", "5000", "127.  0.  0.  2", "42000", "established"},
    {"127.  0.  0.  2", "42000", "127.  0.  0.  2", "5000", "established"},
};
const std::vector<std::string> kKnownUdpLines = {
    "  0.  0.  0.  0 : DNS   ",
    "127.  0.  0.  1 : NTP   ",
    "127.  0.  0.  1 : 40002 ",
    "127.  0.  0.  2 : 40001 ",
};

TEST_F(LiveTables, EmptyNamespaceGivesNoConnectionsAndNoUdpEntries)
{
    std::vector<TTcpConnStatus> list;
    ReadTcpConnections(&list);
    EXPECT_TRUE(list.empty());

    TStringList lines;
    ReadUdpListeners(&lines);
    EXPECT_EQ(LinesOf(lines), std::vector<std::string> {"no entries."});

    ULONG size = 0;
    EXPECT_EQ(sockettables::GetTcpTable(nullptr, &size, true), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(size, kTableCountBytes);
    MIB_TCPTABLE empty {};
    empty.dwNumEntries = 99;
    EXPECT_EQ(sockettables::GetTcpTable(&empty, &size, true), NO_ERROR);
    EXPECT_EQ(empty.dwNumEntries, 0u);
}

TEST_F(LiveTables, ReadersListTheKnownSocketsInSortedOrder)
{
    OpenKnownSockets();
    ASSERT_FALSE(HasFailure());

    std::vector<TTcpConnStatus> list;
    ReadTcpConnections(&list);
    EXPECT_EQ(RecordTexts(list), kKnownRecords);

    TStringList lines;
    ReadUdpListeners(&lines);
    EXPECT_EQ(LinesOf(lines), kKnownUdpLines);
}

// The raw tables hold what ss lists, but for TCP only the listening and established sockets:
// the TIME_WAIT connection that ss lists never leaves the kernel.
TEST_F(LiveTables, RawTablesMatchWhatSsListsInTheListedStates)
{
    OpenKnownSockets();
    ASSERT_FALSE(HasFailure());

    for (const bool tcp : {true, false}) {
        SCOPED_TRACE(tcp ? "TCP" : "UDP");
        const auto ours = live::BackendTable(tcp);
        const auto theirs = live::SsTable(tcp);
        ASSERT_TRUE(ours.has_value());
        ASSERT_TRUE(theirs.has_value()) << "ss failed or printed an unknown line";
        EXPECT_TRUE(std::is_sorted(ours->begin(), ours->end())) << live::Describe(*ours);
        EXPECT_EQ(theirs->size(), tcp ? 9u : 4u);
        std::vector<live::Endpoints> listed;
        std::copy_if(
            theirs->begin(), theirs->end(), std::back_inserter(listed), [&](const live::Endpoints& e) {
                return !tcp || e.state == MIB_TCP_STATE_LISTEN || e.state == MIB_TCP_STATE_ESTAB;
            });
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(*ours, listed) << "backend:\n"
                                 << live::Describe(*ours) << "ss, listed states:\n"
                                 << live::Describe(listed);
        EXPECT_EQ(ours->size(), tcp ? 8u : 4u);
    }
}

TEST_F(LiveTables, ReadHandsOverTheRowsOfTheSizeQuery)
{
    Socket first = Keep(live::TcpListen("127.0.0.1", 5000));
    ULONG size = 0;
    ASSERT_EQ(sockettables::GetTcpTable(nullptr, &size, true), ERROR_INSUFFICIENT_BUFFER);
    ASSERT_EQ(size, TcpTableBytes(1));

    // Opened after the size query: the read that follows must not see it.
    Socket second = Keep(live::TcpListen("127.0.0.1", 5001));
    std::vector<uint8_t> buffer(TcpTableBytes(4));
    const auto table = reinterpret_cast<PMIB_TCPTABLE>(buffer.data());
    ULONG bigger = static_cast<ULONG>(buffer.size());
    ASSERT_EQ(sockettables::GetTcpTable(table, &bigger, true), NO_ERROR);
    uint32_t count;
    std::memcpy(&count, buffer.data(), sizeof count);
    EXPECT_EQ(count, 1u);

    // No dump pending: a read dumps afresh; a buffer too small answers the size needed.
    ULONG tooSmall = static_cast<ULONG>(TcpTableBytes(1));
    EXPECT_EQ(sockettables::GetTcpTable(table, &tooSmall, true), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(tooSmall, TcpTableBytes(2));
    EXPECT_EQ(sockettables::GetTcpTable(table, &tooSmall, true), NO_ERROR);
    std::memcpy(&count, buffer.data(), sizeof count);
    EXPECT_EQ(count, 2u);
}

// A kernel without sock_diag: the backend turns to /proc/net.
class NoSockDiag final : public sockettables::DiagTransport {
public:
    int Open() override { return EPROTONOSUPPORT; }
    int Bind(uint32_t*) override { return EPROTONOSUPPORT; }
    ssize_t Send(const void*, size_t) override { return -EPROTONOSUPPORT; }
    ssize_t Recv(void*, size_t) override { return -EPROTONOSUPPORT; }
    void Close() override { }
};

// The kernel's own transport, with the message type of each request it sends noted.
class NotedTransport final : public sockettables::DiagTransport {
public:
    int Open() override { return kernel_->Open(); }
    int Bind(uint32_t* portid) override { return kernel_->Bind(portid); }
    ssize_t Send(const void* data, size_t size) override
    {
        nlmsghdr header;
        std::memcpy(&header, data, sizeof header);
        types.push_back(header.nlmsg_type);
        return kernel_->Send(data, size);
    }
    ssize_t Recv(void* buffer, size_t size) override { return kernel_->Recv(buffer, size); }
    void Close() override { kernel_->Close(); }

    std::vector<uint16_t> types;

private:
    const std::unique_ptr<sockettables::DiagTransport> kernel_ = sockettables::MakeKernelTransport();
};

using Records = std::vector<std::vector<std::string>>;
using Lines = std::vector<std::string>;
const Lines kNoUdp = {"no entries."};

// IPv6 sockets: the IPv4 connections they carry are listed as IPv4 rows, nothing else is.
// Each case opens its sockets (on ports of its own) and gives what the readers list, over
// sock_diag and over /proc/net, where a listener on :: cannot be told from an IPv6-only one.
struct Ipv6Case {
    const char* name;
    std::function<std::vector<Socket>()> open;
    Records records;
    Lines udp;
    Records procRecords;
    Lines procUdp;
};

std::vector<Ipv6Case> Ipv6Cases()
{
    const live::SocketOptions v6Only {.v6Only = true};
    const live::SocketOptions shared {.reusePort = true};
    auto sockets = [](auto... made) {
        std::vector<Socket> out;
        (out.push_back(std::move(made)), ...);
        return out;
    };
    return {
        {"dual-stack listener on ::", [=] { return sockets(live::TcpListen("::", 8766)); },
            {{"  0.  0.  0.  0", "8766", "...", "...", "listening"}}, kNoUdp, {}, kNoUdp},
        {"IPv6-only listener on ::", [=] { return sockets(live::TcpListen("::", 8767, 64, v6Only)); }, {},
            kNoUdp, {}, kNoUdp},
        {"listener on ::1", [=] { return sockets(live::TcpListen("::1", 8768)); }, {}, kNoUdp, {}, kNoUdp},
        {"listener on a mapped address", [=] { return sockets(live::TcpListen("::ffff:127.0.0.1", 8769)); },
            {{"127.  0.  0.  1", "8769", "...", "...", "listening"}}, kNoUdp,
            {{"127.  0.  0.  1", "8769", "...", "...", "listening"}}, kNoUdp},
        {"dual-stack listener beside an IPv4 listener on the same port",
            [=] {
                return sockets(
                    live::TcpListen("0.0.0.0", 8770, 64, shared), live::TcpListen("::", 8770, 64, shared));
            },
            {{"  0.  0.  0.  0", "8770", "...", "...", "listening"},
                {"  0.  0.  0.  0", "8770", "...", "...", "listening"}},
            kNoUdp, {{"  0.  0.  0.  0", "8770", "...", "...", "listening"}}, kNoUdp},
        {"established pair through a dual-stack listener",
            [=] {
                Socket listener = live::TcpListen("::", 8771);
                Socket client = live::TcpConnect("127.0.0.1", 43536, "127.0.0.1", 8771);
                Socket served = live::Accept(listener);
                return sockets(std::move(listener), std::move(client), std::move(served));
            },
            {{"  0.  0.  0.  0", "8771", "...", "...", "listening"},
                {"127.  0.  0.  1", "8771", "127.  0.  0.  1", "43536", "established"},
                {"127.  0.  0.  1", "43536", "127.  0.  0.  1", "8771", "established"}},
            kNoUdp,
            {{"127.  0.  0.  1", "8771", "127.  0.  0.  1", "43536", "established"},
                {"127.  0.  0.  1", "43536", "127.  0.  0.  1", "8771", "established"}},
            kNoUdp},
        {"established pair over ::1",
            [=] {
                Socket listener = live::TcpListen("::1", 8772);
                Socket client = live::TcpConnect("::1", 43537, "::1", 8772);
                Socket served = live::Accept(listener);
                return sockets(std::move(listener), std::move(client), std::move(served));
            },
            {}, kNoUdp, {}, kNoUdp},
        {"UDP on :: dual-stack", [=] { return sockets(live::UdpBind("::", 40003)); }, {},
            {"  0.  0.  0.  0 : 40003 "}, {}, kNoUdp},
        {"UDP on :: IPv6-only", [=] { return sockets(live::UdpBind("::", 40004, v6Only)); }, {}, kNoUdp, {},
            kNoUdp},
        {"UDP on a mapped address", [=] { return sockets(live::UdpBind("::ffff:127.0.0.1", 40005)); }, {},
            {"127.  0.  0.  1 : 40005 "}, {}, {"127.  0.  0.  1 : 40005 "}},
    };
}

TEST_F(LiveTables, IpSixSocketsGiveTheirIpFourConnectionsAndNothingElse)
{
    NoSockDiag noSockDiag;
    NotedTransport kernel;
    for (const Ipv6Case& c : Ipv6Cases()) {
        SCOPED_TRACE(c.name);
        const std::vector<Socket> open = c.open();
        for (const Socket& s : open)
            ASSERT_TRUE(s.valid()) << live::LastSocketError();
        for (const bool proc : {false, true}) {
            SCOPED_TRACE(proc ? "/proc/net" : "sock_diag");
            sockettables::SetDiagTransport(
                proc ? static_cast<sockettables::DiagTransport*>(&noSockDiag) : &kernel);
            kernel.types.clear();
            std::vector<TTcpConnStatus> list;
            ReadTcpConnections(&list);
            // The kernel takes the TCP request of both families: one request, one walk of its hash.
            if (!proc) {
                EXPECT_EQ(kernel.types, std::vector<uint16_t> {TCPDIAG_GETSOCK});
            }
            TStringList lines;
            ReadUdpListeners(&lines);
            sockettables::SetDiagTransport(nullptr);
            EXPECT_EQ(RecordTexts(list), proc ? c.procRecords : c.records);
            EXPECT_EQ(LinesOf(lines), proc ? c.procUdp : c.udp);
        }
    }
}

#ifdef PORTULON_TICK_PATH
// Runs portulon-tick (the real window, offscreen, one refresh) in this namespace and
// returns its output, or nothing when it fails.
std::optional<std::string> RunTick()
{
    const std::string command = std::string("QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$(mktemp -d) ") +
        PORTULON_TICK_PATH + " --ticks 1 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return std::nullopt;
    std::string out;
    char chunk[4096];
    for (size_t got; (got = fread(chunk, 1, sizeof chunk, pipe)) > 0;)
        out.append(chunk, got);
    return pclose(pipe) == 0 ? std::optional(out) : std::nullopt;
}

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator))
        parts.push_back(part);
    if (!text.empty() && text.back() == separator)
        parts.emplace_back();
    return parts;
}

TEST_F(LiveTables, PortulonTickPrintsTheMarkerRowTheListedRowsAndTheUdpLines)
{
    OpenKnownSockets();
    ASSERT_FALSE(HasFailure());

    const auto out = RunTick();
    ASSERT_TRUE(out.has_value()) << "portulon-tick failed";
    const std::vector<std::string> lines = Split(*out, '\n');

    // Columns 2 to 6 of each row; the date and time columns are checked apart.
    std::vector<std::vector<std::string>> expectedRows = {{"LISTENING PORTS", "  ON", "", "", ""}};
    expectedRows.insert(expectedRows.end(), kKnownRecords.begin(), kKnownRecords.end());
    const std::vector<std::string>& expectedUdp = kKnownUdpLines;
    // Rows, the open row, "--", the memo's lines, and the final line break.
    ASSERT_EQ(lines.size(), expectedRows.size() + 1 + 1 + expectedUdp.size() + 1) << *out;

    const std::regex date(R"(\S+)");
    const std::regex time(R"(\d{1,2}\D\d{2}\D\d{2}.*)");
    for (size_t row = 0; row < expectedRows.size(); ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        const std::vector<std::string> cells = Split(lines[row], '\t');
        ASSERT_EQ(cells.size(), 7u) << lines[row];
        EXPECT_TRUE(std::regex_match(cells[0], date)) << cells[0];
        EXPECT_TRUE(std::regex_match(cells[1], time)) << cells[1];
        EXPECT_EQ(std::vector<std::string>(cells.begin() + 2, cells.end()), expectedRows[row]);
    }
    EXPECT_EQ(lines[expectedRows.size()], std::string(6, '\t'));  // the open row
    EXPECT_EQ(lines[expectedRows.size() + 1], "--");
    EXPECT_EQ(
        std::vector<std::string>(lines.begin() + static_cast<long>(expectedRows.size()) + 2, lines.end() - 1),
        expectedUdp);
}

// A server as today's runtimes start one (a dual-stack listener) with a loopback client, and
// an IPv6-only listener beside it: the window lists the listener on 0.0.0.0 and both sides of
// the connection, and not the IPv6-only listener. An IPv4 and a dual-stack listener sharing a
// port give two equal rows, which the grid shows once.
TEST_F(LiveTables, PortulonTickListsTheIpFourConnectionsOfADualStackServer)
{
    Socket listener = Keep(live::TcpListen("::", 8766));
    Socket v6Only = Keep(live::TcpListen("::", 8767, 64, {.v6Only = true}));
    Socket sharedIpv4 = Keep(live::TcpListen("0.0.0.0", 8770, 64, {.reusePort = true}));
    Socket sharedDual = Keep(live::TcpListen("::", 8770, 64, {.reusePort = true}));
    Socket client = Keep(live::TcpConnect("127.0.0.1", 43536, "127.0.0.1", 8766));
    Socket served = Keep(live::Accept(listener));
    ASSERT_FALSE(HasFailure());

    const auto out = RunTick();
    ASSERT_TRUE(out.has_value()) << "portulon-tick failed";
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : Split(*out, '\n')) {
        if (line == "--")
            break;
        const std::vector<std::string> cells = Split(line, '\t');
        ASSERT_EQ(cells.size(), 7u) << line;
        rows.emplace_back(cells.begin() + 2, cells.end());
    }
    const std::vector<std::vector<std::string>> expected = {
        {"LISTENING PORTS", "  ON", "", "", ""}, {"  0.  0.  0.  0", "8766", "...", "...", "listening"},
        {"  0.  0.  0.  0", "8770", "...", "...", "listening"},
        {"127.  0.  0.  1", "8766", "127.  0.  0.  1", "43536", "established"},
        {"127.  0.  0.  1", "43536", "127.  0.  0.  1", "8766", "established"},
        {"", "", "", "", ""},  // the open row
    };
    EXPECT_EQ(rows, expected) << *out;
}
#endif

}  // namespace
