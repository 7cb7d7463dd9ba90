// Faults of the kernel's sock_diag socket and of /proc, injected under the Linux backend:
// each makes the table call fail with a result code, the readers give an empty snapshot
// and an empty UDP memo after one dump each, the socket is closed, and the next call reads
// normally again.

#include <arpa/inet.h>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "net/IPHelper.h"
#include "platform/sockettables/SocketTables.h"
#include "platform/sockettables/linux/procnet/ProcNet.h"
#include "tests/faults/FaultCases.h"
#include "tests/faults/ScriptedTransport.h"
#include "tests/support/DiagReplies.h"
#include "tests/support/Lines.h"
#include "tests/support/TableCalls.h"

namespace {

namespace fs = std::filesystem;
using faults::Fault;
using faults::Faults;
using faults::GoodDump;
using faults::Script;
using faults::ScriptedTransport;
using faults::TransportInPlace;

class BackendFaults : public ::testing::Test {
protected:
    void TearDown() override { sockettables::SetProcRoot("/proc"); }

    // The outcome of one refresh's two readers, each handed a target with stale content.
    static void ReadBoth(std::vector<TTcpConnStatus>& list, TStringList& lines)
    {
        list.assign(1, TTcpConnStatus {"stale", "stale", "stale", "stale", "stale"});
        lines.Clear();
        lines.Add("stale");
        ReadTcpConnections(&list);
        ReadUdpListeners(&lines);
    }
};

// Each fault met by the TCP dump of both families in one request, and by the two dumps a
// kernel that refuses that request gets.
std::vector<std::pair<std::string, Script>> EachPath(const Script& script)
{
    return {{"one request for both families", faults::OneWalk(script)}, {"one-walk request refused", script}};
}

TEST_F(BackendFaults, EachFaultFailsTheCallWithItsCodeAndTheReadersShowNothing)
{
    for (const Fault& fault : Faults())
        for (const auto& [path, script] : EachPath(fault.script)) {
            SCOPED_TRACE(std::string(fault.name) + ", " + path);
            ScriptedTransport transport(script);
            TransportInPlace inPlace(transport);

            for (const bool tcp : {true, false}) {
                ULONG size = 0;
                EXPECT_EQ(GetTable(tcp, nullptr, &size), fault.code);
                EXPECT_FALSE(transport.open()) << "socket left open";
            }

            std::vector<TTcpConnStatus> list;
            TStringList lines;
            const int opens = transport.opens();
            ReadBoth(list, lines);
            EXPECT_TRUE(list.empty());
            EXPECT_EQ(lines.Count(), 0) << "memo: " << ::testing::PrintToString(LinesOf(lines));
            EXPECT_FALSE(transport.open());
            // A fault that a second dump meets again is not asked again: one dump per reader.
            EXPECT_EQ(transport.opens() - opens, 2);
        }
}

TEST_F(BackendFaults, ReadersRecoverOnTheCallAfterAFault)
{
    for (const Fault& fault : Faults())
        for (const auto& [path, script] : EachPath(fault.script)) {
            SCOPED_TRACE(std::string(fault.name) + ", " + path);
            std::vector<TTcpConnStatus> list;
            TStringList lines;
            {
                ScriptedTransport faulty(script);
                TransportInPlace inPlace(faulty);
                ReadBoth(list, lines);
                ASSERT_TRUE(list.empty());
            }
            ScriptedTransport healthy(faults::OneWalk(GoodDump()));
            TransportInPlace inPlace(healthy);
            ReadBoth(list, lines);
            ASSERT_EQ(list.size(), 3u);
            EXPECT_EQ(list[0].LocalPort, "HTTP");
            EXPECT_EQ(list[0].StateName, "listening");
            EXPECT_EQ(LinesOf(lines),
                (std::vector<std::string> {
                    "  0.  0.  0.  0 : HTTP  ", "127.  0.  0.  1 : 40000 ", "127.  0.  0.  1 : 41000 "}));
            // One dump per reader: the size query's dump serves the read.
            EXPECT_EQ(healthy.opens(), 2);
        }
}

TEST_F(BackendFaults, IpSixSocketsAddTheirIpFourRowsAndAMachineWithoutIpSixReadsAsBefore)
{
    const std::vector<std::string> ipv4Memo {
        "  0.  0.  0.  0 : HTTP  ", "127.  0.  0.  1 : 40000 ", "127.  0.  0.  1 : 41000 "};
    struct Case {
        const char* name;
        Script script;
        std::vector<std::string> ports;  // local port texts of the TCP rows, in order
        int requests;  // sent for both tables
    };
    // A kernel without IPv6 answers the TCP dump of both families with IPv4 sockets only.
    auto noIpv6 = [](int error) {
        Script script = faults::DumpWithIpv6(faults::IpSixRefused(error));
        script.recvBoth = GoodDump().recv;
        return script;
    };
    // Both tables dump each family (4 requests); TCP asks for both families in one request
    // first, which a kernel may refuse (5 requests) or take (3).
    const Case cases[] = {
        {"mapped rows sorted among the IPv4 ones", faults::DumpWithIpv6(faults::MappedDump()),
            {"HTTP", "8766", "8766", "40000", "41000"}, 5},
        {"mapped rows, one TCP request", faults::OneWalk(faults::DumpWithIpv6(faults::MappedDump())),
            {"HTTP", "8766", "8766", "40000", "41000"}, 3},
        {"no IPv6 family (ENOENT)", faults::DumpWithIpv6(faults::IpSixRefused(ENOENT)),
            {"HTTP", "40000", "41000"}, 5},
        {"no IPv6 family (EAFNOSUPPORT)", faults::DumpWithIpv6(faults::IpSixRefused(EAFNOSUPPORT)),
            {"HTTP", "40000", "41000"}, 5},
        {"no IPv6 family (ENOENT), one TCP request", noIpv6(ENOENT), {"HTTP", "40000", "41000"}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedTransport transport(c.script);
        TransportInPlace inPlace(transport);
        std::vector<TTcpConnStatus> list;
        TStringList lines;
        ReadBoth(list, lines);
        std::vector<std::string> ports;
        for (const TTcpConnStatus& row : list)
            ports.push_back(row.LocalPort);
        EXPECT_EQ(ports, c.ports);
        // The UDP dump's IPv6 answer is the same script's: the dual-stack listener's port.
        std::vector<std::string> memo = ipv4Memo;
        if (c.ports.size() > 3)
            memo = {"  0.  0.  0.  0 : HTTP  ", "  0.  0.  0.  0 : 8766  ", "127.  0.  0.  1 : 8766  ",
                "127.  0.  0.  1 : 40000 ", "127.  0.  0.  1 : 41000 "};
        EXPECT_EQ(LinesOf(lines), memo);
        // One socket per table read.
        EXPECT_EQ(transport.opens(), 2);
        EXPECT_EQ(transport.requests(), c.requests);
    }
}

using Record = std::function<void(testsupport::Reply&)>;

// One datagram holding `records` and, unless `end` is false, the dump's end.
faults::RecvStep Records(std::vector<Record> records, bool end = true)
{
    return {[records, end](uint32_t seq, uint32_t portid) {
        testsupport::Reply reply(seq, portid);
        for (const Record& record : records)
            record(reply);
        if (end)
            reply.Done();
        return reply.bytes();
    }};
}

// The raw TCP table, as the size query and the read give it; empty when either fails.
std::vector<uint8_t> RawTcpTable()
{
    ULONG size = 0;
    if (GetTable(true, nullptr, &size) != ERROR_INSUFFICIENT_BUFFER)
        return {};
    std::vector<uint8_t> table(size);
    if (GetTable(true, table.data(), &size) != NO_ERROR)
        return {};
    table.resize(size);
    return table;
}

// The local ports of a raw TCP table's rows, in order.
std::vector<int> LocalPorts(const std::vector<uint8_t>& table)
{
    std::vector<int> ports;
    if (table.size() < sizeof(DWORD))
        return ports;
    DWORD count;
    std::memcpy(&count, table.data(), sizeof count);
    for (DWORD i = 0; i < count; ++i) {
        MIB_TCPROW row;
        std::memcpy(&row, table.data() + offsetof(MIB_TCPTABLE, table) + i * sizeof row, sizeof row);
        ports.push_back(ntohs(static_cast<uint16_t>(row.dwLocalPort)));
    }
    return ports;
}

// Sockets of both families as a walk of the kernel's hash might meet them: listeners, an
// established pair, a dual-stack listener and a connection through it, an IPv6 connection
// proper (no row), and an IPv4 and a dual-stack listener on the same port (the same row).
const std::vector<Record> kIpv4Sockets = {
    [](testsupport::Reply& r) { r.Socket(10, "0.0.0.0", 80, "0.0.0.0", 0); },
    [](testsupport::Reply& r) { r.Socket(1, "127.0.0.1", 40000, "127.0.0.1", 41000); },
    [](testsupport::Reply& r) { r.Socket(1, "127.0.0.1", 41000, "127.0.0.1", 40000); },
    [](testsupport::Reply& r) { r.Socket(10, "0.0.0.0", 22, "0.0.0.0", 0); },
};
const std::vector<Record> kIpv6Sockets = {
    [](testsupport::Reply& r) { r.Socket6(10, "::", 8766, "::", 0, 0); },
    [](testsupport::Reply& r) { r.Socket6(1, "::ffff:127.0.0.1", 8766, "::ffff:127.0.0.1", 43536); },
    [](testsupport::Reply& r) { r.Socket6(1, "::1", 5000, "::1", 6000); },
    [](testsupport::Reply& r) { r.Socket6(10, "::", 22, "::", 0, 0); },
};
const std::vector<int> kTcpPorts = {22, 22, 80, 8766, 8766, 40000, 41000};

// The two dumps of a kernel that refuses the TCP request of both families.
Script TwoDumps()
{
    return {.recv = {Records(kIpv4Sockets)}, .recv6 = std::vector {Records(kIpv6Sockets)}};
}

TEST_F(BackendFaults, TcpTableOfBothFamiliesComesFromOneRequestWhateverOrderTheWalkGives)
{
    std::vector<uint8_t> twoDumps;
    {
        ScriptedTransport transport(TwoDumps());
        TransportInPlace inPlace(transport);
        twoDumps = RawTcpTable();
        EXPECT_EQ(transport.requests(), 3);  // the refused one, then one per family
    }
    EXPECT_EQ(LocalPorts(twoDumps), kTcpPorts);

    std::vector<Record> walk = kIpv4Sockets;
    walk.insert(walk.end(), kIpv6Sockets.begin(), kIpv6Sockets.end());
    // The walk's order: each family's sockets in a block, the blocks swapped, interleaved, and
    // over two datagrams.
    std::vector<std::pair<const char*, std::vector<faults::RecvStep>>> orders;
    orders.push_back({"IPv4 first", {Records(walk)}});
    std::vector<Record> swapped(walk.rbegin(), walk.rend());
    orders.push_back({"reversed", {Records(swapped)}});
    std::vector<Record> interleaved;
    for (size_t i = 0; i < kIpv4Sockets.size(); ++i)
        interleaved.insert(interleaved.end(), {kIpv6Sockets[i], kIpv4Sockets[i]});
    orders.push_back({"interleaved", {Records(interleaved)}});
    orders.push_back({"two datagrams",
        {Records({interleaved.begin(), interleaved.begin() + 3}, false),
            Records({interleaved.begin() + 3, interleaved.end()})}});
    for (const auto& [name, steps] : orders) {
        SCOPED_TRACE(name);
        Script script = TwoDumps();
        script.recvBoth = steps;
        ScriptedTransport transport(script);
        TransportInPlace inPlace(transport);
        EXPECT_EQ(RawTcpTable(), twoDumps);
        // One request, for both families, serves the size query and the read.
        EXPECT_EQ(transport.requests(), 1);
        EXPECT_EQ(transport.bothFamilyRequests(), 1);
    }
}

TEST_F(BackendFaults, AnErrorReplyToTheOneRequestFallsBackToTwoDumpsAndNothingElseDoes)
{
    using testsupport::Reply;
    struct Case {
        const char* name;
        std::vector<faults::RecvStep> answer;  // to the TCP request of both families
        uint32_t code;  // NO_ERROR: the two dumps' table
        int requests;
    };
    auto datagram = [](std::function<void(Reply&)> make) {
        return faults::RecvStep {[make](uint32_t seq, uint32_t portid) {
            Reply reply(seq, portid);
            make(reply);
            return reply.bytes();
        }};
    };
    const Case cases[] = {
        {"refused: EINVAL", {datagram([](Reply& r) { r.Error(-EINVAL); })}, NO_ERROR, 3},
        {"refused: EOPNOTSUPP", {datagram([](Reply& r) { r.Error(-EOPNOTSUPP); })}, NO_ERROR, 3},
        {"refused: ENOENT", {datagram([](Reply& r) { r.Error(-ENOENT); })}, NO_ERROR, 3},
        {"refused: EPERM", {datagram([](Reply& r) { r.Error(-EPERM); })}, NO_ERROR, 3},
        {"refused: EACCES", {datagram([](Reply& r) { r.Error(-EACCES); })}, NO_ERROR, 3},
        {"dump failed at once: ENOENT", {datagram([](Reply& r) { r.Done(-ENOENT); })}, NO_ERROR, 3},
        // A failure after sockets, or one that is not the kernel's reply, fails the table.
        {"error after a socket",
            {datagram([](Reply& r) { r.Socket(10, "0.0.0.0", 80, "0.0.0.0", 0).Error(-EINVAL); })},
            ERROR_INVALID_DATA, 1},
        {"unsupported after a socket",
            {datagram([](Reply& r) { r.Socket6(1, "::1", 5000, "::1", 6000).Error(-ENOENT); })},
            ERROR_INVALID_DATA, 1},
        {"no answer (receive timeout)", {}, ERROR_INVALID_DATA, 1},
        {"a foreign message first", {datagram([](Reply& r) { r.Foreign(1, 1).Done(); })}, ERROR_INVALID_DATA,
            1},
    };
    std::vector<uint8_t> twoDumps;
    {
        ScriptedTransport transport(TwoDumps());
        TransportInPlace inPlace(transport);
        twoDumps = RawTcpTable();
    }
    ASSERT_EQ(LocalPorts(twoDumps), kTcpPorts);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Script script = TwoDumps();
        script.recvBoth = c.answer;
        ScriptedTransport transport(script);
        TransportInPlace inPlace(transport);
        ULONG size = 0;
        EXPECT_EQ(GetTable(true, nullptr, &size), c.code == NO_ERROR ? ERROR_INSUFFICIENT_BUFFER : c.code);
        EXPECT_EQ(transport.requests(), c.requests);
        if (c.code == NO_ERROR) {
            EXPECT_EQ(RawTcpTable(), twoDumps);
        }
    }
}

void WriteNet(const fs::path& root, const char* name, const std::string& text)
{
    std::ofstream(root / "net" / name) << text;
}

// Netlink sock_diag missing, so the backend turns to the /proc files.
class ProcFallback : public BackendFaults {
protected:
    void SetUp() override
    {
        root_ = fs::temp_directory_path() / ("portulon-faults-" + std::to_string(getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "net");
        sockettables::SetProcRoot(root_.string());
    }
    void TearDown() override
    {
        BackendFaults::TearDown();
        fs::remove_all(root_);
    }
    fs::path root_;
    ScriptedTransport noDiag_ {Script {.openError = EPROTONOSUPPORT}};
    TransportInPlace inPlace_ {noDiag_};
};

const std::string kHeader = "  sl  local_address rem_address   st tx_queue rx_queue\n";
const std::string kTail = " 00000000:00000000 00:00000000 00000000 0 0 1 1 0 100 0 0 10 0\n";

TEST_F(ProcFallback, ReadableFilesServeTheReaders)
{
    WriteNet(root_, "tcp", kHeader + "   0: 00000000:0050 00000000:0000 0A" + kTail);
    WriteNet(root_, "udp", kHeader + "   0: 0100007F:0035 00000000:0000 07" + kTail);
    std::vector<TTcpConnStatus> list;
    TStringList lines;
    ReadBoth(list, lines);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].LocalPort, "HTTP");
    EXPECT_EQ(LinesOf(lines), std::vector<std::string> {"127.  0.  0.  1 : DNS   "});
}

// sock_diag is missing where the socket cannot be had at all: a kernel without netlink or
// sock_diag, or a sandbox refusing netlink sockets. The /proc files serve; a process out of
// descriptors or memory fails the read instead (Faults()).
TEST_F(ProcFallback, ASocketRefusedAsASandboxOrKernelRefusesItReadsTheFiles)
{
    WriteNet(root_, "tcp", kHeader + "   0: 00000000:0050 00000000:0000 0A" + kTail);
    WriteNet(root_, "udp", kHeader + "   0: 0100007F:0035 00000000:0000 07" + kTail);
    const Script scripts[] = {
        {.openError = EAFNOSUPPORT},
        {.openError = EPROTONOSUPPORT},
        {.openError = ESOCKTNOSUPPORT},
        {.openError = EACCES},
        {.openError = EPERM},
        {.bindError = EACCES},
        {.bindError = EPERM},
    };
    for (const Script& script : scripts) {
        SCOPED_TRACE(script.openError != 0 ? "open: " + std::to_string(script.openError)
                                           : "bind: " + std::to_string(script.bindError));
        ScriptedTransport refusing(script);
        TransportInPlace inPlace(refusing);
        std::vector<TTcpConnStatus> list;
        TStringList lines;
        ReadBoth(list, lines);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].LocalPort, "HTTP");
        EXPECT_EQ(LinesOf(lines), std::vector<std::string> {"127.  0.  0.  1 : DNS   "});
    }
}

TEST_F(ProcFallback, MissingUnreadableOrMalformedFilesFailTheCall)
{
    struct Case {
        const char* name;
        std::function<void(const fs::path& root)> prepare;
        uint32_t code;
    };
    const Case cases[] = {
        {"/proc missing", [](const fs::path& root) { fs::remove_all(root); }, ERROR_NOT_SUPPORTED},
        {"files missing", [](const fs::path&) {}, ERROR_NOT_SUPPORTED},
        {"files unreadable (folders in their place)",
            [](const fs::path& root) {
                fs::create_directory(root / "net" / "tcp");
                fs::create_directory(root / "net" / "udp");
            },
            ERROR_INVALID_DATA},
        {"files malformed",
            [](const fs::path& root) {
                WriteNet(root, "tcp", kHeader + "   0: 00000000:0050 00000000:00" + kTail);
                WriteNet(root, "udp", kHeader + "garbage\n");
            },
            ERROR_INVALID_DATA},
        {"files empty",
            [](const fs::path& root) {
                WriteNet(root, "tcp", "");
                WriteNet(root, "udp", "");
            },
            ERROR_INVALID_DATA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root_);
        fs::create_directories(root_ / "net");
        c.prepare(root_);
        for (const bool tcp : {true, false}) {
            ULONG size = 0;
            EXPECT_EQ(GetTable(tcp, nullptr, &size), c.code);
        }
        std::vector<TTcpConnStatus> list;
        TStringList lines;
        ReadBoth(list, lines);
        EXPECT_TRUE(list.empty());
        EXPECT_EQ(lines.Count(), 0);
    }
}

}  // namespace
