#include <gtest/gtest.h>

#include "net/IPHelper.h"
#include "platform/sockettables/fake/FakeSocketTables.h"
#include "tests/net/FailedTables.h"

// Record comparison and printing for the expectations; found by lookup on the global type.
static bool operator==(const TTcpConnStatus& a, const TTcpConnStatus& b)
{
    return a.LocalAddress == b.LocalAddress && a.LocalPort == b.LocalPort &&
        a.RemoteAddress == b.RemoteAddress && a.RemotePort == b.RemotePort && a.StateName == b.StateName;
}

static void PrintTo(const TTcpConnStatus& r, std::ostream* os)
{
    *os << "{'" << r.LocalAddress << "','" << r.LocalPort << "','" << r.RemoteAddress << "','" << r.RemotePort
        << "','" << r.StateName << "'}";
}

namespace {

using fake::Address;
using fake::TcpRow;

constexpr uint32_t kListen = MIB_TCP_STATE_LISTEN;
constexpr uint32_t kEstab = MIB_TCP_STATE_ESTAB;

const MIB_TCPROW kListener = TcpRow(kListen, Address(0, 0, 0, 0), 135, 0, 0);
const MIB_TCPROW kBrowser = TcpRow(kEstab, Address(192, 168, 1, 10), 49152, Address(10, 0, 0, 138), 80);
const TTcpConnStatus kListenerRecord {"  0.  0.  0.  0", "LOCSVC", "...", "...", "listening"};
const TTcpConnStatus kBrowserRecord {"192.168.  1. 10", "49152", " 10.  0.  0.138", "HTTP", "established"};

class ReadTcpConnectionsTest : public ::testing::Test {
protected:
    void SetUp() override { fake::Reset(); }
    void TearDown() override { fake::Reset(); }

    std::vector<TTcpConnStatus> Read()
    {
        std::vector<TTcpConnStatus> list {kBrowserRecord};  // anything left over must go
        ReadTcpConnections(&list);
        return list;
    }
};

TEST_F(ReadTcpConnectionsTest, NullListCallsNothing)
{
    ReadTcpConnections(nullptr);
    EXPECT_TRUE(fake::TcpCalls().empty());
}

TEST_F(ReadTcpConnectionsTest, TurnsListeningAndEstablishedRowsIntoRecordsInTableOrder)
{
    fake::SetTcpRows({
        kBrowser,
        TcpRow(MIB_TCP_STATE_TIME_WAIT, Address(127, 0, 0, 1), 5000, Address(127, 0, 0, 1), 6000),
        kListener,
    });
    EXPECT_EQ(Read(), (std::vector<TTcpConnStatus> {kBrowserRecord, kListenerRecord}));
}

// Rows whose addresses and local port repeat, change and come back, each written over a record
// of texts of the same lengths: every record has its own row's texts, whatever the row before.
TEST_F(ReadTcpConnectionsTest, EachRecordHasItsRowsTextsWhereRowsRepeatEnds)
{
    fake::SetTcpRows({
        TcpRow(kEstab, Address(127, 0, 0, 1), 20000, Address(127, 0, 0, 4), 2001),
        TcpRow(kEstab, Address(127, 0, 0, 1), 20000, Address(127, 0, 0, 4), 2002),
        TcpRow(kEstab, Address(127, 0, 0, 2), 20000, Address(127, 0, 0, 4), 2001),
        TcpRow(kEstab, Address(127, 0, 0, 1), 30001, Address(127, 0, 0, 3), 2001),
        TcpRow(kListen, Address(0, 0, 0, 0), 30001, 0, 0),
        TcpRow(kEstab, Address(0, 0, 0, 0), 2001, Address(127, 0, 0, 3), 20000),
        TcpRow(kEstab, Address(127, 0, 0, 2), 30001, Address(127, 0, 0, 2), 30001),
    });
    const TTcpConnStatus before {"255.255.255.255", "65535", "255.255.255.255", "65535", "established"};
    std::vector<TTcpConnStatus> list(7, before);
    ReadTcpConnections(&list);
    EXPECT_EQ(list,
        (std::vector<TTcpConnStatus> {
            {"127.  0.  0.  1", "20000", "127.  0.  0.  4", "2001", "established"},
            {"127.  0.  0.  1", "20000", "127.  0.  0.  4", "2002", "established"},
            {"127.  0.  0.  2", "20000", "127.  0.  0.  4", "2001", "established"},
            {"127.  0.  0.  1", "30001", "127.  0.  0.  3", "2001", "established"},
            {"  0.  0.  0.  0", "30001", "...", "...", "listening"},
            {"  0.  0.  0.  0", "2001", "127.  0.  0.  3", "20000", "established"},
            {"127.  0.  0.  2", "30001", "127.  0.  0.  2", "30001", "established"},
        }));
}

TEST_F(ReadTcpConnectionsTest, QueriesSizeThenReadsExactlyThatSizeSorted)
{
    fake::SetTcpRows({kListener, kBrowser});
    Read();
    const auto& calls = fake::TcpCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_FALSE(calls[0].withBuffer);
    EXPECT_EQ(calls[0].sizeIn, 0u);
    EXPECT_TRUE(calls[1].withBuffer);
    EXPECT_EQ(calls[1].sizeIn, TcpTableBytes(2));
    EXPECT_TRUE(calls[0].order && calls[1].order);
}

TEST_F(ReadTcpConnectionsTest, SkipsEveryOtherState)
{
    std::vector<MIB_TCPROW> rows;
    for (uint32_t state : {0u, 1u, 3u, 4u, 6u, 7u, 8u, 9u, 10u, 11u, 12u, 13u, 0xFFFFFFFFu}) {
        rows.push_back(TcpRow(state, Address(127, 0, 0, 1), 80, Address(127, 0, 0, 1), 81));
    }
    fake::SetTcpRows(rows);
    EXPECT_TRUE(Read().empty());
}

TEST_F(ReadTcpConnectionsTest, RemoteEndTextsFollowAddressZeroAndIgnoreUpperPortBits)
{
    struct Case {
        const char* name;
        MIB_TCPROW row;
        TTcpConnStatus record;
    };
    const Case cases[] = {
        {"remote address 0 gives dots whatever the port (listening)",
            {kListen, Address(0, 0, 0, 0), fake::PortField(135), 0, 0xFFFFFFFFu}, kListenerRecord},
        {"remote address 0 gives dots whatever the port (established)",
            {kEstab, Address(10, 1, 2, 3), fake::PortField(22), 0, fake::PortField(80)},
            {" 10.  1.  2.  3", "  22", "...", "...", "established"}},
        {"remote port 0 is loopback", TcpRow(kEstab, Address(127, 0, 0, 1), 443, Address(127, 0, 0, 1), 0),
            {"127.  0.  0.  1", " 443", "127.  0.  0.  1", "LOOPBACK", "established"}},
        {"upper port bits are ignored",
            {kEstab, Address(127, 0, 0, 1), 0xDEAD0000u | fake::PortField(443), Address(8, 8, 8, 8),
                0xBEEF0000u | fake::PortField(53)},
            {"127.  0.  0.  1", " 443", "  8.  8.  8.  8", "DNS ", "established"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake::SetTcpRows({c.row});
        EXPECT_EQ(Read(), std::vector<TTcpConnStatus> {c.record});
    }
}

// Every way the table can fail leaves the list empty and makes no call after the failed one.
TEST_F(ReadTcpConnectionsTest, FailedOrMalformedTableLeavesListEmpty)
{
    static const std::vector<MIB_TCPROW> two {kListener, kBrowser};
    const failed_tables::TwoRows table {
        &TcpTableBytes, [](std::optional<int32_t> count) { return fake::TcpImage(two, count); }};
    for (const failed_tables::Case& c : failed_tables::Cases()) {
        SCOPED_TRACE(c.name);
        fake::Reset();
        fake::SetTcpRows(two);
        const std::vector<fake::Answer> answers = c.answers(table);
        for (const fake::Answer& a : answers) {
            fake::ScriptTcp(a);
        }
        EXPECT_TRUE(Read().empty());
        EXPECT_EQ(fake::TcpCalls().size(), answers.size());
    }
}

// The reader reads through the read of a changing table (whose cases are its own tests): a
// table that grows by a row after every call is read within the one call, the second read
// with room for the size the first reported (4 + 9 * 20) and a quarter more.
TEST_F(ReadTcpConnectionsTest, TableThatGrowsWhileReadIsReadWithinTheCall)
{
    fake::SetTcpRows(std::vector<MIB_TCPROW>(8, kListener));
    fake::GrowTcp({kBrowser}, 50, fake::Growth::AfterEveryCall);
    std::vector<TTcpConnStatus> records(8, kListenerRecord);
    records.insert(records.end(), 2, kBrowserRecord);
    EXPECT_EQ(Read(), records);
    std::vector<uint32_t> sizesIn;
    for (const fake::Call& call : fake::TcpCalls()) {
        EXPECT_TRUE(call.order);
        sizesIn.push_back(call.sizeIn);
    }
    EXPECT_EQ(sizesIn, (std::vector<uint32_t> {0, 164, 230}));
}

TEST_F(ReadTcpConnectionsTest, ReadsRowsAtAnyOffsetOfAnOversizedBuffer)
{
    // The size query may leave room to spare; only the counted rows are read.
    std::vector<unsigned char> image = fake::TcpImage({kBrowser});
    image.resize(TcpTableBytes(3) + 7, 0xEE);
    fake::ScriptTcp({ERROR_INSUFFICIENT_BUFFER, static_cast<uint32_t>(image.size()), {}});
    fake::ScriptTcp({NO_ERROR, {}, image});
    EXPECT_EQ(Read(), (std::vector<TTcpConnStatus> {kBrowserRecord}));
}

// The refresh hands each read the list of the last one: its records are written over. Every
// text over every other length (listed names, 3- to 5-digit ports, dots, both states), and
// lists that grow and shrink, read as a fresh list would.
TEST_F(ReadTcpConnectionsTest, ReadOverEarlierRecordsGivesFreshTexts)
{
    const uint16_t ports[] = {80, 443, 8080, 49152, 65535, 162};
    const auto set = [&](size_t shift, size_t count) {
        std::vector<MIB_TCPROW> rows;
        for (size_t i = 0; i < count; ++i) {
            const size_t k = (i + shift) % std::size(ports);
            const auto local = Address(10, 0, 0, static_cast<uint8_t>(i + 1));
            rows.push_back(k % 3 == 0
                    ? TcpRow(kListen, local, ports[k], 0, 0)
                    : TcpRow(kEstab, local, ports[k], Address(1, 2, 3, static_cast<uint8_t>(k * 40)),
                          ports[(k + 1) % std::size(ports)]));
        }
        return rows;
    };
    const auto fresh = [](const std::vector<MIB_TCPROW>& rows) {
        fake::SetTcpRows(rows);
        std::vector<TTcpConnStatus> list;
        ReadTcpConnections(&list);
        return list;
    };
    for (size_t before = 0; before < std::size(ports); ++before) {
        for (size_t after = 0; after < std::size(ports); ++after) {
            SCOPED_TRACE(testing::Message() << "shift " << before << " then " << after);
            std::vector<TTcpConnStatus> list = fresh(set(before, 4 + before % 3));
            const std::vector<MIB_TCPROW> rows = set(after, 4 + after % 3);
            fake::SetTcpRows(rows);
            ReadTcpConnections(&list);
            EXPECT_EQ(list, fresh(rows));
        }
    }
}

}  // namespace
