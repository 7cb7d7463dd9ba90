// The hand-over of one reading from a size query to the read that follows it, over a scripted
// source: which reading each call hands over, how many readings it costs, and what it answers
// when a reading fails, a buffer is too small or storage runs out.

#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/sockettables/SocketTables.h"
#include "platform/sockettables/kit/HandOver.h"
#include "platform/sockettables/kit/TableLayout.h"

namespace {

using sockettables::TableKind;

// The system's table as the local ports of its rows; a reading fails with `failure`, or runs
// out of storage.
class ScriptedSource final : public sockettables::TableSource {
public:
    std::vector<unsigned> ports;
    ULONG failure = NO_ERROR;
    bool outOfStorage = false;
    int readings = 0;
    std::vector<bool> orders;  // the order asked of each write

    uint32_t ReadRows(std::vector<MIB_TCPROW>& rows) override
    {
        ++readings;
        if (outOfStorage)
            throw std::bad_alloc();
        if (failure != NO_ERROR) {
            rows.push_back({});  // a reading that fails may leave rows behind
            return failure;
        }
        for (const unsigned port : ports)
            rows.push_back({MIB_TCP_STATE_LISTEN, 0, port, 0, 0});
        return NO_ERROR;
    }

    void WriteRows(std::vector<MIB_TCPROW>& rows, bool order, void* table) override
    {
        orders.push_back(order);
        sockettables::WriteTable(TableKind::Tcp, rows, table);
    }
};

// One call of the operation, and what it should do. The source is scripted before the call.
struct Step {
    std::vector<unsigned> ports;
    ULONG failure = NO_ERROR;
    bool outOfStorage = false;
    std::optional<size_t> bufferRows;  // a read into room for this many rows; none: the size query
    ULONG answer = NO_ERROR;
    std::optional<ULONG> size;  // the size it writes back, where it answers 122
    int readings = 0;  // of the source, since the case began
    std::vector<unsigned> handed;  // the rows' ports, where it answers NO_ERROR
};

constexpr ULONG kSized = ERROR_INSUFFICIENT_BUFFER;

ULONG Bytes(size_t rows)
{
    return static_cast<ULONG>(TcpTableBytes(rows));
}

std::vector<unsigned> PortsOf(const std::vector<unsigned char>& table)
{
    DWORD count = 0;
    std::memcpy(&count, table.data(), sizeof count);
    std::vector<unsigned> ports;
    for (DWORD i = 0; i < count; ++i) {
        MIB_TCPROW row;
        std::memcpy(&row, table.data() + kTableCountBytes + i * sizeof row, sizeof row);
        ports.push_back(row.dwLocalPort);
    }
    return ports;
}

TEST(TableHandOver, EachCallHandsOverTheReadingItShould)
{
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"a size query, then a read of its size: the size query's reading, though the table changed",
            {
                {{1, 2}, NO_ERROR, false, std::nullopt, kSized, Bytes(2), 1, {}},
                {{1, 2, 3}, NO_ERROR, false, 2, NO_ERROR, std::nullopt, 1, {1, 2}},
            }},
        {"a read without a pending reading reads the table itself, and a read leaves none pending",
            {
                {{5}, NO_ERROR, false, 3, NO_ERROR, std::nullopt, 1, {5}},
                {{6, 7}, NO_ERROR, false, 3, NO_ERROR, std::nullopt, 2, {6, 7}},
            }},
        {"every size query reads the table afresh",
            {
                {{1}, NO_ERROR, false, std::nullopt, kSized, Bytes(1), 1, {}},
                {{1, 2, 3}, NO_ERROR, false, std::nullopt, kSized, Bytes(3), 2, {}},
                {{1}, NO_ERROR, false, 3, NO_ERROR, std::nullopt, 2, {1, 2, 3}},
            }},
        {"a failed reading gives its code and leaves nothing pending",
            {
                {{1}, ERROR_ACCESS_DENIED, false, std::nullopt, ERROR_ACCESS_DENIED, std::nullopt, 1, {}},
                {{4}, NO_ERROR, false, 1, NO_ERROR, std::nullopt, 2, {4}},
                {{4}, ERROR_INVALID_DATA, false, 1, ERROR_INVALID_DATA, std::nullopt, 3, {}},
            }},
        {"a buffer too small: the size it needs, and the reading kept for the next read",
            {
                {{1, 2, 3}, NO_ERROR, false, std::nullopt, kSized, Bytes(3), 1, {}},
                {{1, 2, 3}, NO_ERROR, false, 1, kSized, Bytes(3), 1, {}},
                {{9}, NO_ERROR, false, 3, NO_ERROR, std::nullopt, 1, {1, 2, 3}},
            }},
        {"storage running out: not enough memory, and nothing pending",
            {
                {{1}, NO_ERROR, true, std::nullopt, ERROR_NOT_ENOUGH_MEMORY, std::nullopt, 1, {}},
                {{8}, NO_ERROR, false, 1, NO_ERROR, std::nullopt, 2, {8}},
            }},
        {"an empty table: its count alone",
            {
                {{}, NO_ERROR, false, std::nullopt, kSized, Bytes(0), 1, {}},
                {{}, NO_ERROR, false, 0, NO_ERROR, std::nullopt, 1, {}},
            }},
    };
    for (const auto& c : cases) {
        ScriptedSource source;
        sockettables::TableHandOver table(source, TableKind::Tcp);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(std::string(c.name) + ", call " + std::to_string(i + 1));
            const Step& step = c.steps[i];
            source.ports = step.ports;
            source.failure = step.failure;
            source.outOfStorage = step.outOfStorage;
            // The buffer starts with a count no call gives, so that a table written shows.
            std::vector<unsigned char> buffer(Bytes(step.bufferRows.value_or(0)), 0xEE);
            ULONG size = step.bufferRows ? static_cast<ULONG>(buffer.size()) : 0;
            const ULONG answer = table.Get(step.bufferRows ? buffer.data() : nullptr, &size, true);
            EXPECT_EQ(answer, step.answer);
            if (step.size) {
                EXPECT_EQ(size, *step.size);
            }
            EXPECT_EQ(source.readings, step.readings);
            if (answer == NO_ERROR) {
                EXPECT_EQ(PortsOf(buffer), step.handed);
            }
        }
    }
}

TEST(TableHandOver, TheReadPassesItsOrderToTheSourceAndNoSizeIsAnInvalidParameter)
{
    ScriptedSource source;
    source.ports = {1};
    sockettables::TableHandOver table(source, TableKind::Tcp);
    EXPECT_EQ(table.Get(nullptr, nullptr, true), static_cast<ULONG>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(source.readings, 0);

    std::vector<unsigned char> buffer(Bytes(1));
    for (const bool order : {true, false}) {
        ULONG size = static_cast<ULONG>(buffer.size());
        ASSERT_EQ(table.Get(buffer.data(), &size, order), static_cast<ULONG>(NO_ERROR));
    }
    EXPECT_EQ(source.orders, (std::vector<bool> {true, false}));
}

}  // namespace
