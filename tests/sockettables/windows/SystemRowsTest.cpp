// The Windows backend over scripted system tables (its calls' seam): the IPv6 tables' IPv4
// connections merged into the IPv4 table's order, a machine without IPv6, a table that fails,
// one call of each system table per call of the contract, and the reader's bound over the
// calls of each.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/sockettables/SocketTables.h"
#include "platform/sockettables/reader/ReadChangingTable.h"
#include "platform/sockettables/reader/ReadTally.h"
#include "tests/sockettables/windows/ScriptedSystemTables.h"
#include "tests/support/TableCalls.h"

namespace {

using namespace scripted_tables;

const Bytes16 kLoopback6 = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
const Bytes16 kCompatible = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 127, 0, 0, 1};  // ::127.0.0.1

constexpr DWORD kListen = MIB_TCP_STATE_LISTEN;
constexpr DWORD kEstab = MIB_TCP_STATE_ESTAB;

std::string EndText(DWORD address, DWORD port)
{
    std::string text;
    for (int shift = 0; shift < 32; shift += 8)
        text += std::to_string(address >> shift & 0xFF) + (shift < 24 ? "." : ":");
    return text + std::to_string((port & 0xFF) << 8 | (port >> 8 & 0xFF));
}

// A table's rows as "state local remote" (TCP) or "local" (UDP), or the answer that left no
// table.
struct Read {
    ULONG result = NO_ERROR;
    std::vector<std::string> rows;
};

std::vector<std::string> RowsOf(bool tcp, const unsigned char* table)
{
    std::vector<std::string> rows;
    DWORD count = 0;
    std::memcpy(&count, table, sizeof count);
    for (DWORD i = 0; i < count; ++i) {
        if (tcp) {
            MIB_TCPROW row;
            std::memcpy(&row, table + kTableCountBytes + i * sizeof row, sizeof row);
            rows.push_back(std::to_string(row.dwState) + " " + EndText(row.dwLocalAddr, row.dwLocalPort) +
                " " + EndText(row.dwRemoteAddr, row.dwRemotePort));
        } else {
            MIB_UDPROW row;
            std::memcpy(&row, table + kTableCountBytes + i * sizeof row, sizeof row);
            rows.push_back(EndText(row.dwLocalAddr, row.dwLocalPort));
        }
    }
    return rows;
}

// One size query and one read of the contract, a buffer of the size the query gave.
Read ReadTable(bool tcp)
{
    Read read;
    ULONG size = 0;
    read.result = GetTable(tcp, nullptr, &size);
    if (read.result != ERROR_INSUFFICIENT_BUFFER)
        return read;
    std::vector<unsigned char> buffer(size);
    read.result = GetTable(tcp, buffer.data(), &size);
    if (read.result == NO_ERROR)
        read.rows = RowsOf(tcp, buffer.data());
    return read;
}

TableRead ReaderCall(bool tcp)
{
    return tcp ? ReadSortedTable(&sockettables::GetTcpTable) : ReadSortedTable(&sockettables::GetUdpTable);
}

using WindowsSystemRows = ScriptedSystemTables;

TEST_F(WindowsSystemRows, MappedTcpRowsTakeTheirPlaceByIpv4ValuesAfterAnIpv4RowWithTheSameEnds)
{
    const DWORD any = V4(0, 0, 0, 0);
    const DWORD local = V4(127, 0, 0, 1);
    tcp4.image = Image(std::vector<MIB_TCPROW> {
        Tcp4(kListen, V4(10, 0, 0, 1), 80, any, 0),
        Tcp4(kEstab, local, 1, local, 256),
        Tcp4(kListen, local, 256, any, 0),
    });
    // In the IPv6 table's own order, which is not the IPv4 values'. The row that shares its
    // four ends with an IPv4 listener has a state of its own, so that the order of the two shows.
    tcp6.image = Image(std::vector<MIB_TCP6ROW> {
        Tcp6(kListen, kAny, 80, kAny, 0),  // :: may be IPv6-only: out
        Tcp6(kListen, kLoopback6, 443, kAny, 0),
        Tcp6(kEstab, kCompatible, 7, kCompatible, 8),
        Tcp6(kListen, Mapped(0, 0, 0, 0), 81, kAny, 0),
        Tcp6(kEstab, Mapped(127, 0, 0, 1), 256, Mapped(127, 0, 0, 1), 1),
        Tcp6(MIB_TCP_STATE_SYN_SENT, Mapped(127, 0, 0, 1), 256, kAny, 0),
        Tcp6(kEstab, Mapped(127, 0, 0, 1), 2, Mapped(127, 0, 0, 1), 256),
        Tcp6(kEstab, Mapped(10, 0, 0, 2), 5, Mapped(10, 0, 0, 9), 1),
    });
    const Read read = ReadTable(true);
    ASSERT_EQ(read.result, static_cast<ULONG>(NO_ERROR));
    const std::vector<std::string> expected = {
        "2 0.0.0.0:81 0.0.0.0:0",
        "2 10.0.0.1:80 0.0.0.0:0",
        "5 10.0.0.2:5 10.0.0.9:1",
        "5 127.0.0.1:1 127.0.0.1:256",
        "5 127.0.0.1:2 127.0.0.1:256",
        "2 127.0.0.1:256 0.0.0.0:0",
        "3 127.0.0.1:256 0.0.0.0:0",
        "5 127.0.0.1:256 127.0.0.1:1",
    };
    EXPECT_EQ(read.rows, expected);
}

TEST_F(WindowsSystemRows, MappedUdpSocketsTakeTheirPlaceAndSocketsOnTheIpv6AnyAddressStayOut)
{
    udp4.image = Image(std::vector<MIB_UDPROW> {Udp4(V4(0, 0, 0, 0), 53), Udp4(V4(127, 0, 0, 1), 256)});
    udp6.image = Image(std::vector<MIB_UDP6ROW> {
        Udp6(kAny, 53),
        Udp6(kLoopback6, 53),
        Udp6(Mapped(0, 0, 0, 0), 54),
        Udp6(Mapped(127, 0, 0, 1), 255),  // a connected dual-stack socket
        Udp6(Mapped(10, 0, 0, 2), 53),
    });
    const Read read = ReadTable(false);
    ASSERT_EQ(read.result, static_cast<ULONG>(NO_ERROR));
    const std::vector<std::string> expected = {
        "0.0.0.0:53", "0.0.0.0:54", "10.0.0.2:53", "127.0.0.1:255", "127.0.0.1:256"};
    EXPECT_EQ(read.rows, expected);
}

// Wine leaves its UDP rows unsorted: they keep the order the system gave, and every mapped
// row is there.
TEST_F(WindowsSystemRows, Ipv4RowsInAnOrderOfTheSystemsOwnKeepItAmongThemselves)
{
    udp4.image = Image(std::vector<MIB_UDPROW> {
        Udp4(V4(127, 0, 0, 1), 80), Udp4(V4(10, 0, 0, 1), 80), Udp4(V4(127, 0, 0, 1), 22)});
    udp6.image =
        Image(std::vector<MIB_UDP6ROW> {Udp6(Mapped(127, 0, 0, 1), 90), Udp6(Mapped(10, 0, 0, 5), 1)});
    const Read read = ReadTable(false);
    ASSERT_EQ(read.result, static_cast<ULONG>(NO_ERROR));
    std::vector<std::string> ipv4;
    for (const std::string& row : read.rows) {
        if (row != "127.0.0.1:90" && row != "10.0.0.5:1")
            ipv4.push_back(row);
    }
    EXPECT_EQ(ipv4, (std::vector<std::string> {"127.0.0.1:80", "10.0.0.1:80", "127.0.0.1:22"}));
    std::vector<std::string> all = read.rows;
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all,
        (std::vector<std::string> {
            "10.0.0.1:80", "10.0.0.5:1", "127.0.0.1:22", "127.0.0.1:80", "127.0.0.1:90"}));
}

// Which table answers what, and what the contract's size query then answers: a machine
// without IPv6 reads its IPv4 rows; any other failure of either table is the call's.
struct FailureCase {
    const char* name;
    bool ipv6;  // the IPv6 table fails; else the IPv4 one
    ULONG sizeAnswer;
    ULONG readAnswer;
    bool claimsMore;  // the table's count claims a row more than it holds
    ULONG expected;  // NO_ERROR: the IPv4 rows alone
};

const FailureCase kFailures[] = {
    {"no IPv6: the size query", true, ERROR_NOT_SUPPORTED, NO_ERROR, false, NO_ERROR},
    {"no IPv6: the read", true, ERROR_INSUFFICIENT_BUFFER, ERROR_NOT_SUPPORTED, false, NO_ERROR},
    {"IPv6 size query denied", true, ERROR_ACCESS_DENIED, NO_ERROR, false, ERROR_ACCESS_DENIED},
    {"IPv6 read fails", true, ERROR_INSUFFICIENT_BUFFER, ERROR_INVALID_PARAMETER, false,
        ERROR_INVALID_PARAMETER},
    {"IPv6 count claims more", true, ERROR_INSUFFICIENT_BUFFER, NO_ERROR, true, ERROR_INVALID_DATA},
    {"IPv4 size query denied", false, ERROR_ACCESS_DENIED, NO_ERROR, false, ERROR_ACCESS_DENIED},
    {"IPv4 not supported", false, ERROR_INSUFFICIENT_BUFFER, ERROR_NOT_SUPPORTED, false, ERROR_NOT_SUPPORTED},
    {"IPv4 count claims more", false, ERROR_INSUFFICIENT_BUFFER, NO_ERROR, true, ERROR_INVALID_DATA},
};

TEST_F(WindowsSystemRows, OnlyAMachineWithoutIpv6ReadsOneFamilyAndAnyOtherFailureIsTheCalls)
{
    for (const bool tcp : {true, false}) {
        for (const FailureCase& c : kFailures) {
            SCOPED_TRACE(std::string(tcp ? "TCP: " : "UDP: ") + c.name);
            Reset();
            if (tcp) {
                tcp4.image = Image(std::vector<MIB_TCPROW> {Tcp4(kListen, V4(127, 0, 0, 1), 80, 0, 0)});
                tcp6.image =
                    Image(std::vector<MIB_TCP6ROW> {Tcp6(kListen, Mapped(127, 0, 0, 1), 81, kAny, 0)});
            } else {
                udp4.image = Image(std::vector<MIB_UDPROW> {Udp4(V4(127, 0, 0, 1), 80)});
                udp6.image = Image(std::vector<MIB_UDP6ROW> {Udp6(Mapped(127, 0, 0, 1), 81)});
            }
            ScriptedTable& failing = c.ipv6 ? (tcp ? tcp6 : udp6) : (tcp ? tcp4 : udp4);
            failing.sizeAnswer = c.sizeAnswer;
            failing.readAnswer = c.readAnswer;
            if (c.claimsMore) {
                DWORD count = 2;
                std::memcpy(failing.image.data(), &count, sizeof count);
            }
            const Read read = ReadTable(tcp);
            if (c.expected != NO_ERROR) {
                EXPECT_EQ(read.result, c.expected);
                continue;
            }
            ASSERT_EQ(read.result, static_cast<ULONG>(NO_ERROR));
            EXPECT_EQ(
                read.rows, std::vector<std::string> {tcp ? "2 127.0.0.1:80 0.0.0.0:0" : "127.0.0.1:80"});
        }
    }
}

// A size query asks each system table its size, and a read reads each once: the backend makes
// no calls of its own beyond those.
TEST_F(WindowsSystemRows, EachCallOfTheContractMakesOneCallOfEachSystemTable)
{
    const std::vector<MIB_TCPROW> one = {Tcp4(kListen, V4(127, 0, 0, 1), 80, 0, 0)};
    tcp4.image = Image(one);
    tcp6.image = Image(std::vector<MIB_TCP6ROW> {Tcp6(kListen, Mapped(127, 0, 0, 1), 81, kAny, 0)});
    ULONG size = 0;
    ASSERT_EQ(sockettables::GetTcpTable(nullptr, &size, TRUE), static_cast<ULONG>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_GE(size, TcpTableBytes(2));
    EXPECT_EQ(tcp4.calls, 1);
    EXPECT_EQ(tcp6.calls, 1);

    std::vector<unsigned char> buffer(size);
    ASSERT_EQ(sockettables::GetTcpTable(reinterpret_cast<PMIB_TCPTABLE>(buffer.data()), &size, TRUE),
        static_cast<ULONG>(NO_ERROR));
    EXPECT_EQ(RowsOf(true, buffer.data()),
        (std::vector<std::string> {"2 127.0.0.1:80 0.0.0.0:0", "2 127.0.0.1:81 0.0.0.0:0"}));
    EXPECT_EQ(tcp4.calls, 2);
    EXPECT_EQ(tcp6.calls, 2);
}

// A system table that grows between its size query and its read: the read answers 122 with a
// size, and the reader's next read gets all the rows.
TEST_F(WindowsSystemRows, ASystemTableThatGrowsWhileItIsReadIsReadAgainByTheReader)
{
    for (ScriptedTable* growing : {&udp4, &udp6}) {
        Reset();
        udp4.image = Image(std::vector<MIB_UDPROW> {Udp4(V4(127, 0, 0, 1), 80)});
        udp6.image = Image(std::vector<MIB_UDP6ROW> {Udp6(Mapped(127, 0, 0, 1), 81)});
        if (growing == &udp4)
            udp4.grown =
                Image(std::vector<MIB_UDPROW> {Udp4(V4(127, 0, 0, 1), 80), Udp4(V4(127, 0, 0, 1), 82)});
        else
            udp6.grown = Image(
                std::vector<MIB_UDP6ROW> {Udp6(Mapped(127, 0, 0, 1), 81), Udp6(Mapped(127, 0, 0, 1), 82)});
        const TableRead read = ReaderCall(false);
        ASSERT_TRUE(read.table);
        ASSERT_EQ(read.result, static_cast<ULONG>(NO_ERROR));
        EXPECT_EQ(RowsOf(false, read.table->Bytes()),
            (std::vector<std::string> {"127.0.0.1:80", "127.0.0.1:81", "127.0.0.1:82"}));
        EXPECT_EQ(read.calls, 3);
        EXPECT_EQ(growing->calls, 3);
    }
}

// The readers' policy is the one retry layer: a system table that answers "not enough
// storage" for ever, at its size query or at its read, costs one reader call as many calls of
// that table as the reader makes of the contract, and the tally counts that one read.
TEST_F(WindowsSystemRows, ASystemTableThatNeverGivesItsRowsCostsAReaderCallAtMostSixteenCallsOfIt)
{
    const struct {
        const char* name;
        ScriptedTable* table;
        bool tcp;
        bool atRead;  // else at the size query
    } cases[] = {
        {"GetTcpTable's size query", &tcp4, true, false},
        {"GetTcpTable's read", &tcp4, true, true},
        {"GetTcp6Table's size query", &tcp6, true, false},
        {"GetTcp6Table's read", &tcp6, true, true},
        {"GetUdpTable's size query", &udp4, false, false},
        {"GetUdpTable's read", &udp4, false, true},
        {"GetUdp6Table's size query", &udp6, false, false},
        {"GetUdp6Table's read", &udp6, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        (c.atRead ? c.table->readAnswer : c.table->sizeAnswer) = ERROR_NOT_ENOUGH_MEMORY;
        const TableReadTally before = TableReadCounts();
        const TableRead read = ReaderCall(c.tcp);
        const TableReadTally after = TableReadCounts();
        EXPECT_LE(c.table->calls, 16);
        EXPECT_EQ(read.calls, 16);
        EXPECT_EQ(read.table.has_value(), c.atRead);
        if (read.table) {
            EXPECT_EQ(read.result, static_cast<ULONG>(ERROR_NOT_ENOUGH_MEMORY));
        }
        EXPECT_EQ(after.reads - before.reads, 1u);
        EXPECT_EQ(after.failed - before.failed, 1u);
        EXPECT_EQ(after.byCalls[16] - before.byCalls[16], 1u);
    }
}

}  // namespace
