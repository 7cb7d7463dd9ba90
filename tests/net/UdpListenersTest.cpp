#include <gtest/gtest.h>

#include "net/IPHelper.h"
#include "platform/sockettables/fake/FakeSocketTables.h"
#include "tests/net/FailedTables.h"
#include "tests/support/Lines.h"

namespace {

using fake::Address;
using fake::UdpRow;

class ReadUdpListenersTest : public ::testing::Test {
protected:
    void SetUp() override { fake::Reset(); }
    void TearDown() override { fake::Reset(); }

    std::vector<std::string> Read()
    {
        TStringList lines;
        lines.Add("line of an earlier call");
        ReadUdpListeners(&lines);
        return LinesOf(lines);
    }
};

class RecordingLines final : public TStrings {
public:
    void Clear() override { ++clears; }
    void Add(const std::string&) override { ++adds; }
    int clears = 0;
    int adds = 0;
};

TEST_F(ReadUdpListenersTest, NullTargetCallsNothing)
{
    ReadUdpListeners(nullptr);
    EXPECT_TRUE(fake::UdpCalls().empty());
}

TEST_F(ReadUdpListenersTest, ClearsTargetBeforeTheFirstTableCall)
{
    RecordingLines lines;
    fake::ScriptUdp({ERROR_ACCESS_DENIED, {}, {}});
    ReadUdpListeners(&lines);
    EXPECT_EQ(lines.clears, 1);
    EXPECT_EQ(lines.adds, 0);
}

TEST_F(ReadUdpListenersTest, MakesOneLinePerEntryInTableOrder)
{
    fake::SetUdpRows({
        UdpRow(Address(0, 0, 0, 0), 53),
        UdpRow(Address(127, 0, 0, 1), 1900),
        UdpRow(Address(192, 168, 1, 10), 500),
        UdpRow(Address(0, 0, 0, 0), 65535),
        UdpRow(Address(0, 0, 0, 0), 19),
        {Address(10, 0, 0, 138), 0xFFFF0000u | fake::PortField(138)},
    });
    const std::vector<std::string> expected {
        "  0.  0.  0.  0 : DNS   ",
        "127.  0.  0.  1 : 1900  ",
        "192.168.  1. 10 :  500  ",
        "  0.  0.  0.  0 : 65535 ",
        "  0.  0.  0.  0 : CHARGEN",
        " 10.  0.  0.138 : NBDGRAM",
    };
    EXPECT_EQ(Read(), expected);
    const auto& calls = fake::UdpCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_FALSE(calls[0].withBuffer);
    EXPECT_EQ(calls[0].sizeIn, 0u);
    EXPECT_EQ(calls[1].sizeIn, UdpTableBytes(6));
    EXPECT_TRUE(calls[0].order && calls[1].order);
}

TEST_F(ReadUdpListenersTest, EmptyOrNegativeCountGivesNoEntriesLine)
{
    EXPECT_EQ(Read(), std::vector<std::string> {"no entries."});

    fake::ScriptUdp({ERROR_INSUFFICIENT_BUFFER, UdpTableBytes(1), {}});
    fake::ScriptUdp({NO_ERROR, {}, fake::UdpImage({UdpRow(0, 53)}, -1)});
    EXPECT_EQ(Read(), std::vector<std::string> {"no entries."});
}

// Every way the table can fail gives an empty target or one line, and no call after the
// failed one.
TEST_F(ReadUdpListenersTest, FailedTableGivesEmptyTargetOrOneTrimmedLine)
{
    static const std::vector<MIB_UDPROW> two {UdpRow(0, 53), UdpRow(0, 67)};
    const failed_tables::TwoRows table {
        &UdpTableBytes, [](std::optional<int32_t> count) { return fake::UdpImage(two, count); }};
    for (const failed_tables::Case& c : failed_tables::Cases()) {
        SCOPED_TRACE(c.name);
        fake::Reset();
        failed_tables::SetMessages();
        fake::SetUdpRows(two);
        const std::vector<fake::Answer> answers = c.answers(table);
        for (const fake::Answer& a : answers) {
            fake::ScriptUdp(a);
        }
        EXPECT_EQ(Read(), c.udpLines);
        EXPECT_EQ(fake::UdpCalls().size(), answers.size());
    }
}

// The reader reads through the read of a changing table (whose cases are its own tests): a
// table that swings is read within the one call, the second read with room for the size the
// first reported (4 + 3 * 8) and a quarter more.
TEST_F(ReadUdpListenersTest, TableThatSwingsWhileReadIsReadWithinTheCall)
{
    fake::SetUdpRows({UdpRow(0, 53)});
    fake::GrowUdp({UdpRow(0, 123), UdpRow(0, 123)}, 50, fake::Growth::Swinging);
    EXPECT_EQ(Read(), std::vector<std::string> {"  0.  0.  0.  0 : DNS   "});
    std::vector<uint32_t> sizesIn;
    for (const fake::Call& call : fake::UdpCalls()) {
        sizesIn.push_back(call.sizeIn);
    }
    EXPECT_EQ(sizesIn, (std::vector<uint32_t> {0, 12, 35}));
}

// Every call of a read that goes to the size query leaves the memo empty, as any failed size
// query does, and the bound holds however the answers run on; the next read starts afresh.
TEST_F(ReadUdpListenersTest, SizeQueryThatTakesEveryCallLeavesTheMemoEmpty)
{
    struct Case {
        const char* name;
        int shortages;  // answers of `code` before a size
        uint32_t code;
        int after;  // answers of `code` after the size
    };
    const Case cases[] = {
        {"14 fifteen times, then a size in the last call", 15, ERROR_OUTOFMEMORY, 0},
        {"8 fifteen times, a size in the last call, then 8 twenty times", 15, ERROR_NOT_ENOUGH_MEMORY, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake::Reset();
        fake::SetUdpRows({UdpRow(0, 53)});
        for (int i = 0; i < c.shortages; ++i) {
            fake::ScriptUdp({c.code, {}, {}});
        }
        fake::ScriptUdp({ERROR_INSUFFICIENT_BUFFER, UdpTableBytes(1), {}});
        for (int i = 0; i < c.after; ++i) {
            fake::ScriptUdp({c.code, {}, {}});
        }
        EXPECT_EQ(Read(), std::vector<std::string> {});
        ASSERT_EQ(fake::UdpCalls().size(), 16u);
        for (const fake::Call& call : fake::UdpCalls()) {
            EXPECT_FALSE(call.withBuffer);
        }
        if (c.after == 0) {
            EXPECT_EQ(Read(), std::vector<std::string> {"  0.  0.  0.  0 : DNS   "}) << "the next read";
        }
    }
}

}  // namespace
