// Failed system tables as the UDP listener lines show them, through the backend's seam for its
// calls: nothing readable leaves the memo empty, a failed read gives one line (the system's
// message), an empty table gives "no entries.".

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "net/IPHelper.h"
#include "tests/sockettables/windows/ScriptedSystemTables.h"
#include "tests/support/Lines.h"

namespace {

using namespace scripted_tables;

using WindowsSystemFailures = ScriptedSystemTables;

std::vector<std::string> MemoLines()
{
    TStringList lines;
    lines.Add("line of an earlier refresh");
    ReadUdpListeners(&lines);
    return LinesOf(lines);
}

std::vector<std::string> Message(DWORD code)
{
    const std::string text = SystemErrorText(code);
    EXPECT_FALSE(text.empty()) << code;
    return {text};
}

TEST_F(WindowsSystemFailures, EachFailureOfEitherSystemTableShowsAsTheUdpListenerLinesSay)
{
    const std::vector<std::string> bothRows = {"127.  0.  0.  1 : 49152 ", "127.  0.  0.  1 : 49153 "};
    const struct {
        const char* name;
        ScriptedTable* table;  // the table that fails; none: both answer
        ULONG sizeAnswer;
        ULONG readAnswer;
        std::vector<std::string> lines;
    } cases[] = {
        {"both tables read", nullptr, ERROR_INSUFFICIENT_BUFFER, NO_ERROR, bothRows},
        {"GetUdpTable's read denied", &udp4, ERROR_INSUFFICIENT_BUFFER, ERROR_ACCESS_DENIED,
            Message(ERROR_ACCESS_DENIED)},
        {"GetUdp6Table's read denied", &udp6, ERROR_INSUFFICIENT_BUFFER, ERROR_ACCESS_DENIED,
            Message(ERROR_ACCESS_DENIED)},
        {"GetUdpTable's read short of storage for ever", &udp4, ERROR_INSUFFICIENT_BUFFER,
            ERROR_NOT_ENOUGH_MEMORY, Message(ERROR_NOT_ENOUGH_MEMORY)},
        {"GetUdp6Table's read short of storage for ever", &udp6, ERROR_INSUFFICIENT_BUFFER,
            ERROR_NOT_ENOUGH_MEMORY, Message(ERROR_NOT_ENOUGH_MEMORY)},
        {"GetUdpTable's size query denied", &udp4, ERROR_ACCESS_DENIED, NO_ERROR, {}},
        {"GetUdp6Table's size query denied", &udp6, ERROR_ACCESS_DENIED, NO_ERROR, {}},
        {"GetUdpTable's size query short of storage for ever", &udp4, ERROR_NOT_ENOUGH_MEMORY, NO_ERROR, {}},
        {"no IPv6 at the size query", &udp6, ERROR_NOT_SUPPORTED, NO_ERROR, {bothRows[0]}},
        {"no IPv6 at the read", &udp6, ERROR_INSUFFICIENT_BUFFER, ERROR_NOT_SUPPORTED, {bothRows[0]}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        udp4.image = Image(std::vector<MIB_UDPROW> {Udp4(V4(127, 0, 0, 1), 49152)});
        udp6.image = Image(std::vector<MIB_UDP6ROW> {Udp6(Mapped(127, 0, 0, 1), 49153)});
        if (c.table != nullptr) {
            c.table->sizeAnswer = c.sizeAnswer;
            c.table->readAnswer = c.readAnswer;
        }
        EXPECT_EQ(MemoLines(), c.lines);
    }
}

// A table whose count claims more rows than it holds is a failed read with the data invalid.
TEST_F(WindowsSystemFailures, ASystemTableWhoseCountClaimsMoreShowsTheInvalidDataLine)
{
    for (ScriptedTable* table : {&udp4, &udp6}) {
        Reset();
        udp4.image = Image(std::vector<MIB_UDPROW> {Udp4(V4(127, 0, 0, 1), 49152)}, table == &udp4 ? 2 : 1);
        udp6.image =
            Image(std::vector<MIB_UDP6ROW> {Udp6(Mapped(127, 0, 0, 1), 49153)}, table == &udp6 ? 2 : 1);
        EXPECT_EQ(MemoLines(), Message(ERROR_INVALID_DATA)) << (table == &udp4 ? "IPv4" : "IPv6");
    }
}

TEST_F(WindowsSystemFailures, EmptySystemTablesShowNoEntries)
{
    EXPECT_EQ(MemoLines(), std::vector<std::string> {"no entries."});
}

}  // namespace
