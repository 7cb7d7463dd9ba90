// The Windows backend over scripted system tables (its calls' seam): the IPv6 tables' IPv4
// connections merged into the IPv4 table's order, a machine without IPv6, a table that fails,
// and one reading of the system's tables per size query and read.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/sockettables/SocketTables.h"
#include "platform/sockettables/windows/SystemTableCalls.h"
#include "tests/support/TableCalls.h"

namespace {

// One system table's answers: the size query answers sizeAnswer (122 with the image's size),
// a read answers readAnswer, or 122 when its buffer is too small for the image, else copies
// the image. After the first size query the table becomes `grown`, where one is given.
struct ScriptedTable {
    std::vector<unsigned char> image;
    std::vector<unsigned char> grown;
    ULONG sizeAnswer = ERROR_INSUFFICIENT_BUFFER;
    ULONG readAnswer = NO_ERROR;
    int calls = 0;

    ULONG Answer(void* buffer, PULONG size)
    {
        ++calls;
        if (buffer == nullptr) {
            if (sizeAnswer != ERROR_INSUFFICIENT_BUFFER)
                return sizeAnswer;
            *size = static_cast<ULONG>(image.size());
            if (!grown.empty())
                image = grown;
            return ERROR_INSUFFICIENT_BUFFER;
        }
        if (readAnswer != NO_ERROR)
            return readAnswer;
        if (*size < image.size()) {
            *size = static_cast<ULONG>(image.size());
            return ERROR_INSUFFICIENT_BUFFER;
        }
        std::memcpy(buffer, image.data(), image.size());
        return NO_ERROR;
    }
};

ScriptedTable tcp4, tcp6, udp4, udp6;

template <typename Table, ScriptedTable* script> ULONG WINAPI Scripted(Table* table, PULONG size, BOOL)
{
    return script->Answer(table, size);
}

template <typename Row> std::vector<unsigned char> Image(const std::vector<Row>& rows, size_t claimed)
{
    const auto count = static_cast<DWORD>(claimed);
    std::vector<unsigned char> image(sizeof count + rows.size() * sizeof(Row));
    std::memcpy(image.data(), &count, sizeof count);
    if (!rows.empty())
        std::memcpy(image.data() + sizeof count, rows.data(), rows.size() * sizeof(Row));
    return image;
}
template <typename Row> std::vector<unsigned char> Image(const std::vector<Row>& rows)
{
    return Image(rows, rows.size());
}

// Fields as the tables store them: network order, first byte lowest.
DWORD V4(unsigned a, unsigned b, unsigned c, unsigned d)
{
    return a | b << 8 | c << 16 | d << 24;
}
DWORD Port(unsigned port)
{
    return (port & 0xFFu) << 8 | port >> 8;
}
using Bytes16 = std::vector<unsigned char>;
Bytes16 Mapped(unsigned a, unsigned b, unsigned c, unsigned d)
{
    return {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, static_cast<unsigned char>(a),
        static_cast<unsigned char>(b), static_cast<unsigned char>(c), static_cast<unsigned char>(d)};
}
const Bytes16 kAny(16, 0);
const Bytes16 kLoopback6 = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
const Bytes16 kCompatible = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 127, 0, 0, 1};  // ::127.0.0.1

constexpr DWORD kListen = MIB_TCP_STATE_LISTEN;
constexpr DWORD kEstab = MIB_TCP_STATE_ESTAB;

MIB_TCPROW Tcp4(DWORD state, DWORD local, unsigned localPort, DWORD remote, unsigned remotePort)
{
    return {state, local, Port(localPort), remote, Port(remotePort)};
}

// Under Wine 8 a mapped row's scope id is 0xffffffff: not what tells a mapped row.
MIB_TCP6ROW Tcp6(
    DWORD state, const Bytes16& local, unsigned localPort, const Bytes16& remote, unsigned remotePort)
{
    MIB_TCP6ROW row {};
    row.State = static_cast<MIB_TCP_STATE>(state);
    std::memcpy(&row.LocalAddr, local.data(), 16);
    row.dwLocalScopeId = 0xffffffff;
    row.dwLocalPort = Port(localPort);
    std::memcpy(&row.RemoteAddr, remote.data(), 16);
    row.dwRemoteScopeId = 0xffffffff;
    row.dwRemotePort = Port(remotePort);
    return row;
}

MIB_UDPROW Udp4(DWORD local, unsigned port)
{
    return {local, Port(port)};
}

MIB_UDP6ROW Udp6(const Bytes16& local, unsigned port)
{
    MIB_UDP6ROW row {};
    std::memcpy(&row.dwLocalAddr, local.data(), 16);
    row.dwLocalPort = Port(port);
    return row;
}

std::string EndText(DWORD address, DWORD port)
{
    std::string text;
    for (int shift = 0; shift < 32; shift += 8)
        text += std::to_string(address >> shift & 0xFF) + (shift < 24 ? "." : ":");
    return text + std::to_string((port & 0xFF) << 8 | (port >> 8 & 0xFF));
}

// One size query and one read, as the readers make them; the rows as "state local remote"
// (TCP) or "local" (UDP), or the answer that left no table.
struct Read {
    ULONG result = NO_ERROR;
    std::vector<std::string> rows;
};

Read ReadTable(bool tcp)
{
    Read read;
    ULONG size = 0;
    read.result = GetTable(tcp, nullptr, &size);
    if (read.result != ERROR_INSUFFICIENT_BUFFER)
        return read;
    std::vector<unsigned char> buffer(size);
    read.result = GetTable(tcp, buffer.data(), &size);
    if (read.result != NO_ERROR)
        return read;
    DWORD count = 0;
    std::memcpy(&count, buffer.data(), sizeof count);
    for (DWORD i = 0; i < count; ++i) {
        if (tcp) {
            MIB_TCPROW row;
            std::memcpy(&row, buffer.data() + kTableCountBytes + i * sizeof row, sizeof row);
            read.rows.push_back(std::to_string(row.dwState) + " " +
                EndText(row.dwLocalAddr, row.dwLocalPort) + " " +
                EndText(row.dwRemoteAddr, row.dwRemotePort));
        } else {
            MIB_UDPROW row;
            std::memcpy(&row, buffer.data() + kTableCountBytes + i * sizeof row, sizeof row);
            read.rows.push_back(EndText(row.dwLocalAddr, row.dwLocalPort));
        }
    }
    return read;
}

class WindowsSystemRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        Reset();
        replaced_ = sockettables::ReplaceSystemTableCalls(
            {&Scripted<MIB_TCPTABLE, &tcp4>, &Scripted<MIB_TCP6TABLE, &tcp6>, &Scripted<MIB_UDPTABLE, &udp4>,
                &Scripted<MIB_UDP6TABLE, &udp6>});
    }
    void TearDown() override { sockettables::ReplaceSystemTableCalls(replaced_); }

    // Every table empty, answering as the system does.
    static void Reset()
    {
        for (ScriptedTable* table : {&tcp4, &tcp6, &udp4, &udp6})
            *table = ScriptedTable {};
        tcp4.image = tcp6.image = udp4.image = udp6.image = Image(std::vector<MIB_TCPROW> {});
    }

private:
    sockettables::SystemTableCalls replaced_ {};
};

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

// The size query reads the system's tables and keeps the rows; the read hands those over
// without a call to the system, even when the system's table has grown meanwhile.
TEST_F(WindowsSystemRows, TheReadHandsOverTheSizeQuerysReadingOfBothTables)
{
    const std::vector<MIB_TCPROW> one = {Tcp4(kListen, V4(127, 0, 0, 1), 80, 0, 0)};
    tcp4.image = Image(one);
    tcp6.image = Image(std::vector<MIB_TCP6ROW> {Tcp6(kListen, Mapped(127, 0, 0, 1), 81, kAny, 0)});
    ULONG size = 0;
    ASSERT_EQ(sockettables::GetTcpTable(nullptr, &size, TRUE), static_cast<ULONG>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(size, TcpTableBytes(2));
    EXPECT_EQ(tcp4.calls, 2);
    EXPECT_EQ(tcp6.calls, 2);

    tcp4.image = Image(std::vector<MIB_TCPROW>(5, one[0]));
    std::vector<unsigned char> buffer(size);
    ASSERT_EQ(sockettables::GetTcpTable(reinterpret_cast<PMIB_TCPTABLE>(buffer.data()), &size, TRUE),
        static_cast<ULONG>(NO_ERROR));
    DWORD count = 0;
    std::memcpy(&count, buffer.data(), sizeof count);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(tcp4.calls, 2);
    EXPECT_EQ(tcp6.calls, 2);
}

// Each system table is read as every table is: one that grows between its size query and its
// read is read again, and its rows are all there.
TEST_F(WindowsSystemRows, AnIpv6TableThatGrowsWhileItIsReadIsReadAgain)
{
    udp4.image = Image(std::vector<MIB_UDPROW> {Udp4(V4(127, 0, 0, 1), 80)});
    udp6.image = Image(std::vector<MIB_UDP6ROW> {Udp6(Mapped(127, 0, 0, 1), 81)});
    udp6.grown =
        Image(std::vector<MIB_UDP6ROW> {Udp6(Mapped(127, 0, 0, 1), 81), Udp6(Mapped(127, 0, 0, 1), 82)});
    const Read read = ReadTable(false);
    ASSERT_EQ(read.result, static_cast<ULONG>(NO_ERROR));
    EXPECT_EQ(read.rows, (std::vector<std::string> {"127.0.0.1:80", "127.0.0.1:81", "127.0.0.1:82"}));
    EXPECT_EQ(udp6.calls, 3);
}

}  // namespace
