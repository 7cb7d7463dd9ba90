#include <gtest/gtest.h>

#include <functional>

#include "net/IPHelper.h"
#include "platform/sockettables/TableRead.h"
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

// A live table that changes while it is read is still read within the one call; one that
// outgrows every read up to the bound gives the one message line, and the next call starts
// afresh.
TEST_F(ReadUdpListenersTest, TableThatChangesWhileReadIsReadWithinTheCall)
{
    const std::string dns = "  0.  0.  0.  0 : DNS   ";
    const std::string ntp = "  0.  0.  0.  0 : NTP   ";
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::vector<std::string> lines;
        size_t calls;
    };
    const Case cases[] = {
        {"swinging: grows after each size query, shrinks after each read",
            [] {
                fake::GrowUdp({UdpRow(0, 123), UdpRow(0, 123)}, 50, fake::Growth::Swinging);
            },
            {dns}, 3},
        {"grows by a row between every two calls",
            [] {
                fake::SetUdpRows(std::vector<MIB_UDPROW>(7, UdpRow(0, 53)));
                fake::GrowUdp({UdpRow(0, 123)}, 50, fake::Growth::AfterEveryCall);
            },
            {dns, dns, dns, dns, dns, dns, dns, ntp, ntp}, 3},
        {"out of memory from the size query and the read, then a table",
            [] {
                fake::ScriptUdp({ERROR_OUTOFMEMORY, {}, {}});
                fake::ScriptUdp({ERROR_INSUFFICIENT_BUFFER, UdpTableBytes(1), {}});
                fake::ScriptUdp({ERROR_NOT_ENOUGH_MEMORY, {}, {}});
            },
            {dns}, 4},
        {"outgrows every read",
            [] {
                uint32_t reported = UdpTableBytes(1);
                for (int call = 0; call < kTableReadCalls; ++call) {
                    fake::ScriptUdp({ERROR_INSUFFICIENT_BUFFER, reported, {}});
                    reported = WithHeadroom(reported) + 1;
                }
            },
            {"Too small"}, kTableReadCalls},
        {"out of memory at every read",
            [] {
                fake::ScriptUdp({ERROR_INSUFFICIENT_BUFFER, UdpTableBytes(1), {}});
                for (int call = 1; call < kTableReadCalls; ++call) {
                    fake::ScriptUdp({ERROR_OUTOFMEMORY, {}, {}});
                }
            },
            {"Not enough storage is available to complete this operation"}, kTableReadCalls},
        {"out of memory at every size query",
            [] {
                for (int call = 0; call < kTableReadCalls; ++call) {
                    fake::ScriptUdp({ERROR_OUTOFMEMORY, {}, {}});
                }
            },
            {}, kTableReadCalls},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake::Reset();
        fake::SetMessage(ERROR_INSUFFICIENT_BUFFER, "Too small.\r\n");
        fake::SetUdpRows({UdpRow(0, 53)});
        c.arrange();
        EXPECT_EQ(Read(), c.lines);
        EXPECT_EQ(fake::UdpCalls().size(), c.calls);
        if (c.calls == static_cast<size_t>(kTableReadCalls)) {
            EXPECT_EQ(Read(), std::vector<std::string> {dns}) << "the next call, once the table is still";
        }
    }
}

}  // namespace
