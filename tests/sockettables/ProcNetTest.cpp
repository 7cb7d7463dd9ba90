// The /proc/net/tcp and /proc/net/udp parser on small texts, and the file reader on a
// fixture folder.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include "platform/sockettables/linux/ProcNet.h"

namespace {

using sockettables::ParseProcNet;
using sockettables::TableKind;

const std::string kTcpHeader =
    "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout "
    "inode\n";
const std::string kTail = " 00000000:00000000 00:00000000 00000000     0        0 12345 1 0 100 0 0 10 0\n";

uint32_t Addr(const char* dotted)
{
    in_addr a {};
    inet_pton(AF_INET, dotted, &a);
    return a.s_addr;
}

TEST(ProcNet, GoodTcpFileGivesRowsInTableLayout)
{
    const std::string text = kTcpHeader + "   0: 0100007F:0015 00000000:0000 0A" + kTail +
        "   1: 0100007F:9C40 0200007F:A410 01" + kTail + "  12: 0100007F:A7F8 0100007F:0015 06" + kTail;
    std::vector<MIB_TCPROW> rows;
    ASSERT_EQ(ParseProcNet(text, TableKind::Tcp, rows), NO_ERROR);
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
    std::vector<MIB_TCPROW> rows {MIB_TCPROW {}};
    EXPECT_EQ(ParseProcNet(kTcpHeader, TableKind::Tcp, rows), NO_ERROR);
    EXPECT_TRUE(rows.empty());
}

TEST(ProcNet, UdpRowsKeepOnlyTheLocalEnd)
{
    const std::string text = "   sl  local_address rem_address   st tx_queue rx_queue tr\n"
                             "  113: 00000000:0035 00000000:0000 07" +
        kTail + "  200: 0100007F:007B 0900007F:1234 01" + kTail;
    std::vector<MIB_TCPROW> rows;
    ASSERT_EQ(ParseProcNet(text, TableKind::Udp, rows), NO_ERROR);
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
    for (const auto& c : cases) {
        std::vector<MIB_TCPROW> rows;
        EXPECT_EQ(ParseProcNet(c.text, TableKind::Tcp, rows), ERROR_INVALID_DATA) << c.name;
        EXPECT_TRUE(rows.empty()) << c.name;
    }
}

TEST(ProcNet, ReaderTakesTheFilesUnderTheProcRoot)
{
    const auto root =
        std::filesystem::temp_directory_path() / ("portulon-proc-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "net");
    // A listener and a TIME_WAIT row: the reader keeps the listener alone.
    std::ofstream(root / "net" / "tcp") << kTcpHeader << "   0: 0100007F:0015 00000000:0000 0A" << kTail
                                        << "   1: 0100007F:A410 0100007F:0015 06" << kTail;
    std::ofstream(root / "net" / "udp") << kTcpHeader << "   0: 0100007F:0035 00000000:0000 0Z" << kTail;

    const std::string saved = sockettables::ProcRoot();
    sockettables::SetProcRoot(root.string());
    std::vector<MIB_TCPROW> rows;
    EXPECT_EQ(sockettables::ReadProcNet(TableKind::Tcp, rows), NO_ERROR);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].dwState, MIB_TCP_STATE_LISTEN);
    EXPECT_EQ(sockettables::ReadProcNet(TableKind::Udp, rows), ERROR_INVALID_DATA);
    EXPECT_TRUE(rows.empty());
    sockettables::SetProcRoot((root / "missing").string());
    EXPECT_EQ(sockettables::ReadProcNet(TableKind::Tcp, rows), ERROR_NOT_SUPPORTED);
    sockettables::SetProcRoot(saved);
    std::filesystem::remove_all(root);
}

}  // namespace
