#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "net/IPHelper.h"
#include "platform/sockettables/fake/FakeSocketTables.h"

namespace {

using fake::Address;
using fake::UdpRow;

std::vector<std::string> LinesOf(const TStringList& list)
{
    std::vector<std::string> lines;
    for (int i = 0; i < list.Count(); ++i) {
        lines.push_back(list.Strings(i));
    }
    return lines;
}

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
    int Count() const override { return 0; }
    const std::string& Strings(int) const override
    {
        throw std::out_of_range("RecordingLines keeps no lines");
    }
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

struct FailureCase {
    const char* name;
    std::vector<fake::Answer> answers;
    std::vector<std::string> lines;
};

TEST_F(ReadUdpListenersTest, FailedTableGivesEmptyTargetOrOneTrimmedLine)
{
    const std::vector<MIB_UDPROW> two {UdpRow(0, 53), UdpRow(0, 67)};
    const uint32_t size = UdpTableBytes(2);
    fake::SetMessage(ERROR_ACCESS_DENIED, "Access is denied.\r\n");
    fake::SetMessage(ERROR_INSUFFICIENT_BUFFER, "The data area passed to a system call is too small.\r\n");
    fake::SetMessage(ERROR_INVALID_DATA, "The data is invalid.\r\n");
    fake::RemoveMessage(9999);
    const FailureCase cases[] = {
        {"size query answers 0", {{NO_ERROR, size, {}}}, {}},
        {"size query answers another code", {{ERROR_ACCESS_DENIED, size, {}}}, {}},
        {"size query reports size 0", {{ERROR_INSUFFICIENT_BUFFER, 0u, {}}}, {}},
        {"read fails", {{ERROR_INSUFFICIENT_BUFFER, size, {}}, {ERROR_ACCESS_DENIED, {}, {}}},
            {"Access is denied"}},
        {"read answers 122",
            {{ERROR_INSUFFICIENT_BUFFER, size, {}}, {ERROR_INSUFFICIENT_BUFFER, size + 8, {}}},
            {"The data area passed to a system call is too small"}},
        {"read fails with unknown code", {{ERROR_INSUFFICIENT_BUFFER, size, {}}, {9999, {}, {}}}, {""}},
        {"count beyond the size",
            {{ERROR_INSUFFICIENT_BUFFER, size, {}}, {NO_ERROR, {}, fake::UdpImage(two, 3)}},
            {"The data is invalid"}},
        {"read reports fewer bytes than the count needs",
            {{ERROR_INSUFFICIENT_BUFFER, size, {}}, {NO_ERROR, UdpTableBytes(1), fake::UdpImage(two)}},
            {"The data is invalid"}},
    };
    for (const FailureCase& c : cases) {
        fake::SetUdpRows(two);
        for (const fake::Answer& a : c.answers) {
            fake::ScriptUdp(a);
        }
        EXPECT_EQ(Read(), c.lines) << c.name;
    }
}

TEST_F(ReadUdpListenersTest, TableGrownBeforeTheReadGivesOneLineAndNextCallStartsAfresh)
{
    fake::SetMessage(ERROR_INSUFFICIENT_BUFFER, "Too small.\r\n");
    fake::SetUdpRows({UdpRow(0, 53)});
    fake::GrowUdpAfterSizeQuery({UdpRow(0, 123)});
    EXPECT_EQ(Read(), std::vector<std::string> {"Too small"});
    EXPECT_EQ(Read(), (std::vector<std::string> {"  0.  0.  0.  0 : DNS   ", "  0.  0.  0.  0 : NTP   "}));
    EXPECT_EQ(fake::UdpCalls().size(), 4u);
}

}  // namespace
