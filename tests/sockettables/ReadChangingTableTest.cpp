// The read of a changing table over scripted calls: which calls it makes, with which buffer
// sizes, and what it hands over, for every mix of answers up to and past its bound.

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <optional>
#include <vector>

#include "platform/sockettables/fake/FakeSocketTables.h"
#include "platform/sockettables/reader/ReadChangingTable.h"

namespace {

// One scripted answer: the result, and the size written back when set.
struct Answer {
    // The value Scripted returns for this call.
    ULONG result;
    // When empty, the caller's size is left as it came in, as on the NO_ERROR answers, so a
    // successful read keeps its buffer size.
    std::optional<ULONG> size;
};

// Answers are used in order, with next as the cursor; sizesIn collects the size each call arrived
// with, to compare against Case::sizesIn.
struct Script {
    std::vector<Answer> answers;
    size_t next = 0;
    std::vector<ULONG> sizesIn;  // of each call; 0 for the size query
};

// Acts as the table call ReadChangingTable makes. It records the incoming size, then gives the
// next scripted answer and writes back its size if it has one. Running past the answers fails the
// test and returns ERROR_ACCESS_DENIED.
ULONG Scripted(void* context, void* buffer, ULONG* size)
{
    Script& script = *static_cast<Script*>(context);
    // Only the size query passes no buffer, and it must pass size 0; every read must pass a buffer
    // with a nonzero size.
    EXPECT_EQ(buffer == nullptr, *size == 0);
    script.sizesIn.push_back(*size);
    // Reached only when a read makes more calls than the answers, which the test pads by 8.
    if (script.next == script.answers.size()) {
        ADD_FAILURE() << "a call past the script";
        return ERROR_ACCESS_DENIED;
    }
    const Answer& answer = script.answers[script.next++];
    if (answer.size) {
        *size = *answer.size;
    }
    return answer.result;
}

// For example, Times(15, {kSized, 200}) gives fifteen reads that each ask for 200 bytes.
std::vector<Answer> Times(int n, Answer answer)
{
    return std::vector<Answer>(static_cast<size_t>(n), answer);
}

// Concatenates the parts in order, so long scripts can be written as runs of answers.
template <typename T> std::vector<T> Joined(std::initializer_list<std::vector<T>> parts)
{
    std::vector<T> all;
    for (const std::vector<T>& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

constexpr ULONG kSized = ERROR_INSUFFICIENT_BUFFER;
constexpr ULONG kOutOfMemory = ERROR_OUTOFMEMORY;
constexpr ULONG kNotEnoughMemory = ERROR_NOT_ENOUGH_MEMORY;

struct Case {
    const char* name;
    // Under TableChanged these cases expect another call after 14 or 8; under LastingFault they
    // expect the read to stop.
    fake::Shortage shortage;  // what 14 and 8 mean to the backend
    std::vector<Answer> answers;  // in call order; any past sizesIn must not be asked
    // The size each call should receive, and through its length the expected number of calls.
    std::vector<ULONG> sizesIn;
    bool table;  // a buffer is handed over
    ULONG result;  // the last read's answer, when it is
};

const fake::Shortage kChanged = fake::Shortage::TableChanged;
const fake::Shortage kLasting = fake::Shortage::LastingFault;

const std::vector<Case>& Cases()
{
    // Worked sizes: a read answering 122 with 200 is followed by a read of 200 + 200/4 = 250, and
    // a later 120 still gives 250 because the largest size seen so far is 200. After 14 or 8 the
    // size is not raised (100 stays 100), and a size query asked again passes 0 again. Every case
    // that reaches the bound makes 16 calls, for example 0 and 100 followed by fourteen reads of
    // 250.
    static const std::vector<Case> cases = {
        {"a size query, then a read of exactly its size", kChanged, {{kSized, 100}, {NO_ERROR, {}}}, {0, 100},
            true, NO_ERROR},
        {"a read that answers 122 is followed by one of the size it gave and a quarter more", kChanged,
            {{kSized, 100}, {kSized, 200}, {NO_ERROR, {}}}, {0, 100, 250}, true, NO_ERROR},
        {"the headroom is over the largest size seen, not the last", kChanged,
            {{kSized, 100}, {kSized, 200}, {kSized, 120}, {NO_ERROR, {}}}, {0, 100, 250, 250}, true,
            NO_ERROR},
        {"the size query's size counts as seen", kChanged, {{kSized, 200}, {kSized, 160}, {NO_ERROR, {}}},
            {0, 200, 250}, true, NO_ERROR},
        {"a table that changed is asked again, from the size query and from a read", kChanged,
            {{kOutOfMemory, {}}, {kNotEnoughMemory, {}}, {kSized, 100}, {kOutOfMemory, {}}, {NO_ERROR, {}}},
            {0, 0, 0, 100, 100}, true, NO_ERROR},
        {"a lasting fault from the size query ends the read: no table", kLasting, {{kNotEnoughMemory, {}}},
            {0}, false, NO_ERROR},
        {"a lasting fault from a read ends the read: its answer stands", kLasting,
            {{kSized, 100}, {kOutOfMemory, {}}}, {0, 100}, true, kOutOfMemory},
        {"another answer from the size query ends the read whatever 14 and 8 mean", kChanged,
            {{ERROR_ACCESS_DENIED, 100}}, {0}, false, NO_ERROR},
        {"reads that answer 122 to the bound: the last answer stands", kChanged,
            Joined<Answer>({{{kSized, 100}}, Times(15, {kSized, 200})}),
            Joined<ULONG>({{0, 100}, std::vector<ULONG>(14, 250)}), true, kSized},
        {"reads that the table changed under, to the bound", kChanged,
            Joined<Answer>({{{kSized, 100}}, Times(15, {kOutOfMemory, {}})}),
            Joined<ULONG>({{0}, std::vector<ULONG>(15, 100)}), true, kOutOfMemory},
        {"the size query asked again 14 times, then a read in the last call", kChanged,
            Joined<Answer>({Times(14, {kOutOfMemory, {}}), {{kSized, 100}, {NO_ERROR, {}}}}),
            Joined<ULONG>({std::vector<ULONG>(15, 0), {100}}), true, NO_ERROR},
        {"the size query asked again 15 times, then a size in the last call: no call is left for a read",
            kChanged, Joined<Answer>({Times(15, {kOutOfMemory, {}}), {{kSized, 100}}}),
            std::vector<ULONG>(16, 0), false, NO_ERROR},
        {"the size query answers 8 to the bound: no table", kChanged, Times(16, {kNotEnoughMemory, {}}),
            std::vector<ULONG>(16, 0), false, NO_ERROR},
        {"8 fifteen times, a size in the last call, then a run of 8s: the run is never asked", kChanged,
            Joined<Answer>(
                {Times(15, {kNotEnoughMemory, {}}), {{kSized, 100}}, Times(20, {kNotEnoughMemory, {}})}),
            std::vector<ULONG>(16, 0), false, NO_ERROR},
    };
    return cases;
}

class ReadChangingTableTest : public ::testing::Test {
protected:
    void SetUp() override { fake::Reset(); }
    void TearDown() override { fake::Reset(); }
};

TEST_F(ReadChangingTableTest, CallsAndOutcomeForEveryMixOfAnswers)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh fake, then sets what 14 and 8 mean for it.
        fake::Reset();
        fake::SetShortage(c.shortage);
        // Scripted on past the calls expected, so that a read that makes too many is answered.
        Script script;
        script.answers = c.answers;
        // The padding copies the last answer, so a read that goes on too long still gets answers
        // and fails on the sizesIn comparison.
        script.answers.resize(c.answers.size() + 8, c.answers.back());
        // The tallies add up across cases, so only the change over this one read is checked.
        const TableReadTally before = TableReadCounts();

        const TableRead read = ReadChangingTable(&Scripted, &script);

        const std::vector<ULONG>& sizesIn = c.sizesIn;
        EXPECT_EQ(script.sizesIn, sizesIn);
        // The count includes the size query as well as every read.
        EXPECT_EQ(read.calls, static_cast<int>(sizesIn.size()));
        EXPECT_EQ(read.table.has_value(), c.table);
        if (read.table) {
            // The result is checked only when a buffer was handed over.
            EXPECT_EQ(read.result, c.result);
            // The buffer handed over has the size of the last call, for example 250 in the
            // headroom cases.
            EXPECT_EQ(read.table->Size(), sizesIn.back());
        }
        const TableReadTally after = TableReadCounts();
        EXPECT_EQ(after.reads - before.reads, 1u);
        // Exactly one read is added, in the bucket for its number of calls, for example
        // byCalls[16] in the cases that reach the bound.
        EXPECT_EQ(after.byCalls[sizesIn.size()] - before.byCalls[sizesIn.size()], 1u);
        // A read counts as failed unless it handed over a table with NO_ERROR. The lasting fault
        // from a read hands over a table with 14 and so counts as failed.
        EXPECT_EQ(after.failed - before.failed, c.table && c.result == NO_ERROR ? 0u : 1u);
    }
}

// A table whose rows hold a 64-bit field, as the owner-module table's do: its rows start 8
// bytes in, behind the count and the padding.
struct WideRow {
    // The 8-byte field aligns the row to 8 bytes, so the row is 16 bytes with padding after pid,
    // and the array in WideTable starts at offset 8.
    uint64_t created;
    DWORD pid;
};
struct WideTable {
    DWORD dwNumEntries;
    WideRow table[1];
};

TEST(TableBufferTest, RowsStartWhereTheTablesLayoutPutsThem)
{
    static_assert(sizeof(WideRow) == 16);
    // 8 bytes of count and padding plus two 16-byte rows, 40 bytes in all.
    TableBuffer buffer(8 + 2 * 16);
    unsigned char* bytes = static_cast<unsigned char*>(buffer.Data());
    // Filling with 0xEE leaves bytes 4 to 7 nonzero, so Count has to take only the first four
    // bytes to give 2.
    std::memset(bytes, 0xEE, buffer.Size());
    const int32_t count = 2;
    std::memcpy(bytes, &count, sizeof count);
    const WideRow rows[2] = {{0x1111111122222222u, 7}, {0x3333333344444444u, 9}};
    std::memcpy(bytes + 8, rows, sizeof rows);

    EXPECT_EQ(buffer.Count(), 2);
    // Row 1 is read at offset 8 + 16 = 24.
    EXPECT_EQ(buffer.RowAt<WideTable>(1).created, 0x3333333344444444u);
    EXPECT_EQ(buffer.RowAt<WideTable>(1).pid, 9u);
    // Holds(rows, size) passes only when that many rows fit in that many bytes: here 8 + 2 * 16 =
    // 40.
    EXPECT_TRUE(buffer.Holds<WideTable>(2, 40));
    EXPECT_FALSE(buffer.Holds<WideTable>(2, 39)) << "the second row ends at 40";
    // UDP rows start right after the 4-byte count with no padding; five of them need 4 + 5 * 8 =
    // 44 bytes, more than 40.
    EXPECT_TRUE(buffer.Holds<MIB_UDPTABLE>(4, 39)) << "4 + 4 * 8 = 36";
    EXPECT_FALSE(buffer.Holds<MIB_UDPTABLE>(5, 40));
}

}  // namespace
