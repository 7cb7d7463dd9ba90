// Faults of the kernel's sock_diag socket and of /proc, injected under the Linux backend:
// each makes the table call fail with a result code, the readers give an empty snapshot
// and an empty UDP memo after one dump each, the socket is closed, and the next call reads
// normally again.

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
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

TEST_F(BackendFaults, EachFaultFailsTheCallWithItsCodeAndTheReadersShowNothing)
{
    for (const Fault& fault : Faults()) {
        SCOPED_TRACE(fault.name);
        ScriptedTransport transport(fault.script);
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
    for (const Fault& fault : Faults()) {
        SCOPED_TRACE(fault.name);
        std::vector<TTcpConnStatus> list;
        TStringList lines;
        {
            ScriptedTransport faulty(fault.script);
            TransportInPlace inPlace(faulty);
            ReadBoth(list, lines);
            ASSERT_TRUE(list.empty());
        }
        ScriptedTransport healthy(GoodDump());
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
    };
    const Case cases[] = {
        {"mapped rows sorted among the IPv4 ones", faults::DumpWithIpv6(faults::MappedDump()),
            {"HTTP", "8766", "8766", "40000", "41000"}},
        {"no IPv6 family (ENOENT)", faults::DumpWithIpv6(faults::IpSixRefused(ENOENT)),
            {"HTTP", "40000", "41000"}},
        {"no IPv6 family (EAFNOSUPPORT)", faults::DumpWithIpv6(faults::IpSixRefused(EAFNOSUPPORT)),
            {"HTTP", "40000", "41000"}},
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
        // One socket per table read, one request per family.
        EXPECT_EQ(transport.opens(), 2);
        EXPECT_EQ(transport.requests(), 4);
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
