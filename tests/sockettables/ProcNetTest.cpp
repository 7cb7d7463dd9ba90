// The /proc/net/tcp, udp, tcp6 and udp6 parser on small texts, and the file reader on a
// fixture folder.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include "platform/sockettables/linux/procnet/ProcNet.h"

namespace {

using sockettables::IpFamily;
using sockettables::ParseProcNet;
using sockettables::TableKind;

// The header line every table text starts with; the "header missing" case below shows that a text
// without one fails.
const std::string kTcpHeader =
    "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout "
    "inode\n";
// Everything after the state on a row. None of it goes into a row field, yet the "fields after the
// state missing" case shows the parser still requires it.
const std::string kTail = " 00000000:00000000 00:00000000 00000000     0        0 12345 1 0 100 0 0 10 0\n";

// Gives the address in the byte order the tables hold it, to compare with dwLocalAddr and
// dwRemoteAddr.
uint32_t Addr(const char* dotted)
{
    in_addr a {};
    inet_pton(AF_INET, dotted, &a);
    return a.s_addr;
}

TEST(ProcNet, GoodTcpFileGivesRowsInTableLayout)
{
    // Each row is a slot, then local and remote address:port in hex, then the state. Here 0015 is
    // port 21, 9C40 is 40000 and A410 is 42000, and states 0A, 01 and 06 come out as LISTEN, ESTAB
    // and TIME_WAIT.
    const std::string text = kTcpHeader + "   0: 0100007F:0015 00000000:0000 0A" + kTail +
        "   1: 0100007F:9C40 0200007F:A410 01" + kTail + "  12: 0100007F:A7F8 0100007F:0015 06" + kTail;
    std::vector<MIB_TCPROW> rows;
    // With Inet every address is eight hex digits; an IPv6-length line fails, as a case below
    // shows.
    ASSERT_EQ(ParseProcNet(text, TableKind::Tcp, IpFamily::Inet, rows), NO_ERROR);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].dwState, MIB_TCP_STATE_LISTEN);
    EXPECT_EQ(rows[0].dwLocalAddr, Addr("127.0.0.1"));
    EXPECT_EQ(rows[0].dwLocalPort, uint32_t {htons(21)});
    EXPECT_EQ(rows[0].dwRemoteAddr, 0u);
    EXPECT_EQ(rows[1].dwState, MIB_TCP_STATE_ESTAB);
    EXPECT_EQ(rows[1].dwLocalPort, uint32_t {htons(40000)});
    EXPECT_EQ(rows[1].dwRemoteAddr, Addr("127.0.0.2"));
    EXPECT_EQ(rows[1].dwRemotePort, uint32_t {htons(42000)});
    EXPECT_EQ(rows[2].dwState, MIB_TCP_STATE_TIME_WAIT);
}

TEST(ProcNet, HeaderAloneIsAnEmptyTable)
{
    // The vector starts with a row so the test shows the parser clears what was there before.
    std::vector<MIB_TCPROW> rows {MIB_TCPROW {}};
    EXPECT_EQ(ParseProcNet(kTcpHeader, TableKind::Tcp, IpFamily::Inet, rows), NO_ERROR);
    EXPECT_TRUE(rows.empty());
}

TEST(ProcNet, UdpRowsKeepOnlyTheLocalEnd)
{
    // The UDP rows here have states 07 and 01. 0035 is port 53 and 007B is port 123, and the
    // second row's remote end 0900007F:1234 is dropped.
    const std::string text = "   sl  local_address rem_address   st tx_queue rx_queue tr\n"
                             "  113: 00000000:0035 00000000:0000 07" +
        kTail + "  200: 0100007F:007B 0900007F:1234 01" + kTail;
    std::vector<MIB_TCPROW> rows;
    ASSERT_EQ(ParseProcNet(text, TableKind::Udp, IpFamily::Inet, rows), NO_ERROR);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].dwLocalPort, uint32_t {htons(53)});
    EXPECT_EQ(rows[1].dwLocalAddr, Addr("127.0.0.1"));
    EXPECT_EQ(rows[1].dwLocalPort, uint32_t {htons(123)});
    EXPECT_EQ(rows[1].dwRemoteAddr, 0u);
    EXPECT_EQ(rows[1].dwRemotePort, 0u);
}

TEST(ProcNet, AnyMalformedLineFailsTheWholeTable)
{
    const std::string good = "   0: 0100007F:0015 00000000:0000 0A" + kTail;
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty file", ""},
        {"no header line end", "  sl  local_address"},
        {"header missing", good},
        {"state 0", kTcpHeader + good + "   1: 0100007F:0016 00000000:0000 00" + kTail},
        {"state beyond the kernel's", kTcpHeader + good + "   1: 0100007F:0016 00000000:0000 0D" + kTail},
        {"state not hex", kTcpHeader + good + "   1: 0100007F:0016 00000000:0000 0G" + kTail},
        {"fields after the state missing", kTcpHeader + good + "   1: 0100007F:0016 00000000:0000 0A\n"},
        {"state missing", kTcpHeader + good + "   1: 0100007F:0016 00000000:0000\n"},
        {"remote end missing", kTcpHeader + good + "   1: 0100007F:0016 0A" + kTail},
        {"short address", kTcpHeader + good + "   1: 100007F:0016 00000000:0000 0A" + kTail},
        {"long port", kTcpHeader + good + "   1: 0100007F:00016 00000000:0000 0A" + kTail},
        {"no slot number", kTcpHeader + good + "   : 0100007F:0016 00000000:0000 0A" + kTail},
        {"empty line", kTcpHeader + "\n" + good},
        {"cut last line", kTcpHeader + good + "   1: 0100007F:00"},
        {"IPv6 line",
            kTcpHeader +
                "   0: 00000000000000000000000001000000:0015 "
                "00000000000000000000000000000000:0000 0A" +
                kTail},
    };
    // Most texts have a good row before the bad one, yet the parser must still answer
    // ERROR_INVALID_DATA and leave no rows, not the rows read so far.
    for (const auto& c : cases) {
        std::vector<MIB_TCPROW> rows;
        EXPECT_EQ(ParseProcNet(c.text, TableKind::Tcp, IpFamily::Inet, rows), ERROR_INVALID_DATA) << c.name;
        EXPECT_TRUE(rows.empty()) << c.name;
    }
}

// IPv6 addresses as the kernel prints them on this (little-endian) machine: each 32-bit word
// of the address in memory with %08X.
const std::string kAny6 = "00000000000000000000000000000000";
const std::string kLoopback6 = "00000000000000000000000001000000";  // ::1
const std::string kMappedLoopback = "0000000000000000FFFF00000100007F";  // ::ffff:127.0.0.1
const std::string kMappedAny = "0000000000000000FFFF000000000000";  // ::ffff:0.0.0.0

TEST(ProcNet, IpSixFileGivesMappedRowsButNotTheListenersOnTheAnyAddress)
{
    // Six rows, three kept. The :: listener on 1F90 and both ::1 rows give nothing. The mapped
    // listener on 1F91 (8081), the mapped any-address listener on 1F92 (8082) and the mapped
    // connection to port A9F0 (43504) give IPv4 rows, in order.
    const std::string text = kTcpHeader + "   0: " + kAny6 + ":1F90 " + kAny6 + ":0000 0A" + kTail +
        "   1: " + kMappedLoopback + ":1F91 " + kAny6 + ":0000 0A" + kTail + "   2: " + kMappedAny +
        ":1F92 " + kAny6 + ":0000 0A" + kTail + "   3: " + kLoopback6 + ":1F93 " + kAny6 + ":0000 0A" +
        kTail + "   4: " + kMappedLoopback + ":1F91 " + kMappedLoopback + ":A9F0 01" + kTail +
        "   5: " + kLoopback6 + ":1F93 " + kLoopback6 + ":A9F1 01" + kTail;
    std::vector<MIB_TCPROW> rows;
    ASSERT_EQ(ParseProcNet(text, TableKind::Tcp, IpFamily::Inet6, rows), NO_ERROR);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].dwLocalAddr, Addr("127.0.0.1"));
    EXPECT_EQ(rows[0].dwLocalPort, uint32_t {htons(8081)});
    EXPECT_EQ(rows[0].dwState, MIB_TCP_STATE_LISTEN);
    // The mapped any-address comes out as 0.0.0.0.
    EXPECT_EQ(rows[1].dwLocalAddr, 0u);
    EXPECT_EQ(rows[1].dwLocalPort, uint32_t {htons(8082)});
    EXPECT_EQ(rows[2].dwState, MIB_TCP_STATE_ESTAB);
    EXPECT_EQ(rows[2].dwRemoteAddr, Addr("127.0.0.1"));
    EXPECT_EQ(rows[2].dwRemotePort, uint32_t {htons(43504)});

    // A UDP socket on :: is left out for the same reason; a mapped one keeps its local end.
    const std::string udp = kTcpHeader + "   0: " + kAny6 + ":0035 " + kAny6 + ":0000 07" + kTail +
        "   1: " + kMappedLoopback + ":0036 " + kMappedLoopback + ":0035 01" + kTail;
    // Reuses rows from the TCP parse; a size of 1 shows the parse replaced them rather than
    // appending.
    ASSERT_EQ(ParseProcNet(udp, TableKind::Udp, IpFamily::Inet6, rows), NO_ERROR);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].dwLocalAddr, Addr("127.0.0.1"));
    EXPECT_EQ(rows[0].dwLocalPort, uint32_t {htons(54)});
    EXPECT_EQ(rows[0].dwRemoteAddr, 0u);

    // An IPv4 line in an IPv6 file is not one the kernel writes.
    EXPECT_EQ(ParseProcNet(kTcpHeader + "   0: 0100007F:0015 00000000:0000 0A" + kTail, TableKind::Tcp,
                  IpFamily::Inet6, rows),
        ERROR_INVALID_DATA);
}

TEST(ProcNet, ReaderAddsTheIpSixFileWhereThereIsOne)
{
    // The folder is named by process id, so runs at the same time don't share it.
    const auto root =
        std::filesystem::temp_directory_path() / ("portulon-proc6-" + std::to_string(::getpid()));
    struct Case {
        const char* name;
        const char* tcp6;  // nullptr: no file
        uint32_t result;
        size_t rows;
    };
    const std::string mapped =
        kTcpHeader + "   0: " + kMappedLoopback + ":1F91 " + kAny6 + ":0000 0A" + kTail;
    const std::string malformed = kTcpHeader + "   0: " + kMappedLoopback + ":1F91\n";
    // With a tcp6 file, its rows follow the one tcp row. A malformed tcp6 file fails the whole
    // read with no rows, even though tcp is good. A missing one is not an error.
    const Case cases[] = {
        {"no tcp6 file (no IPv6)", nullptr, NO_ERROR, 1},
        {"a mapped listener", mapped.c_str(), NO_ERROR, 2},
        {"a malformed tcp6 file", malformed.c_str(), ERROR_INVALID_DATA, 0},
    };
    // The proc root is set for the whole process, so it is saved here and put back after the
    // cases.
    const std::string saved = sockettables::ProcRoot();
    sockettables::SetProcRoot(root.string());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared each time so a tcp6 file from the previous case does not stay.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "net");
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before ReadProcNet opens it.
        std::ofstream(root / "net" / "tcp") << kTcpHeader << "   0: 0100007F:0015 00000000:0000 0A" << kTail;
        if (c.tcp6 != nullptr)
            std::ofstream(root / "net" / "tcp6") << c.tcp6;
        std::vector<MIB_TCPROW> rows;
        EXPECT_EQ(sockettables::ReadProcNet(TableKind::Tcp, rows), c.result);
        EXPECT_EQ(rows.size(), c.rows);
    }
    // Restored before remove_all so later tests read the saved root.
    sockettables::SetProcRoot(saved);
    std::filesystem::remove_all(root);
}

TEST(ProcNet, ReaderTakesTheFilesUnderTheProcRoot)
{
    const auto root =
        std::filesystem::temp_directory_path() / ("portulon-proc-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "net");
    // A listener and a TIME_WAIT row: the reader keeps the listener alone.
    std::ofstream(root / "net" / "tcp") << kTcpHeader << "   0: 0100007F:0015 00000000:0000 0A" << kTail
                                        << "   1: 0100007F:A410 0100007F:0015 06" << kTail;
    // 0Z is not a hex state, so the UDP read fails.
    std::ofstream(root / "net" / "udp") << kTcpHeader << "   0: 0100007F:0035 00000000:0000 0Z" << kTail;

    const std::string saved = sockettables::ProcRoot();
    sockettables::SetProcRoot(root.string());
    std::vector<MIB_TCPROW> rows;
    EXPECT_EQ(sockettables::ReadProcNet(TableKind::Tcp, rows), NO_ERROR);
    // The parser keeps TIME_WAIT rows, as the first test shows, but the reader gives back the
    // listener only.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].dwState, MIB_TCP_STATE_LISTEN);
    EXPECT_EQ(sockettables::ReadProcNet(TableKind::Udp, rows), ERROR_INVALID_DATA);
    EXPECT_TRUE(rows.empty());
    // A root with no net files makes the reader answer ERROR_NOT_SUPPORTED rather than a parse
    // error.
    sockettables::SetProcRoot((root / "missing").string());
    EXPECT_EQ(sockettables::ReadProcNet(TableKind::Tcp, rows), ERROR_NOT_SUPPORTED);
    sockettables::SetProcRoot(saved);
    std::filesystem::remove_all(root);
}

}  // namespace
