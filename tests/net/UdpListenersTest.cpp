#include <gtest/gtest.h>

#include "net/IPHelper.h"
#include "net/TableBuffer.h"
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

// A table that grows between the size query and the read is asked for again within the same
// call; only one that outgrows every attempt gives the one message line, and the next call
// starts afresh.
TEST_F(ReadUdpListenersTest, TableGrownBeforeTheReadIsReadAgainUntilTheAttemptsRunOut)
{
    for (int growths = 1; growths <= kTableReadAttempts; ++growths) {
        SCOPED_TRACE(testing::Message() << growths << " growths");
        fake::Reset();
        fake::SetMessage(ERROR_INSUFFICIENT_BUFFER, "Too small.\r\n");
        fake::SetUdpRows({UdpRow(0, 53)});
        fake::GrowUdpAfterSizeQuery({UdpRow(0, 123)}, growths);
        std::vector<std::string> all {"  0.  0.  0.  0 : DNS   "};
        all.insert(all.end(), static_cast<size_t>(growths), "  0.  0.  0.  0 : NTP   ");
        const bool outgrown = growths == kTableReadAttempts;

        EXPECT_EQ(Read(), outgrown ? std::vector<std::string> {"Too small"} : all);
        EXPECT_EQ(fake::UdpCalls().size(), static_cast<size_t>(2 * (outgrown ? growths : growths + 1)));
        if (outgrown) {
            EXPECT_EQ(Read(), all);
        }
    }
}

}  // namespace
