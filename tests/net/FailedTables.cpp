/*
 * Builds the shared list of failure cases for the table readers. Each case scripts the fake table
 * calls in order over a two-row table and pairs them with the lines the UDP reader should show. An
 * answer gives a return code, a reported size and an optional table image. SetMessages sets the
 * fake system texts those expected lines come from.
 */
#include "tests/net/FailedTables.h"

#include <utility>

#include "platform/sockettables/reader/ReadChangingTable.h"

namespace failed_tables {

using Answers = std::vector<fake::Answer>;

// A size query that answers the size of both rows, then `read`.
Answers SizedThen(const TwoRows& t, fake::Answer read)
{
    // The first answer is the size query reporting room for both rows; `read` answers the call
    // made with that buffer.
    return {{ERROR_INSUFFICIENT_BUFFER, t.Size(2), {}}, std::move(read)};
}

// The count field alone, claiming `count` rows.
std::vector<unsigned char> CountOnly(const TwoRows& t, int32_t count)
{
    // The image with its count overridden is cut to the count field, so it claims rows that have
    // no bytes behind them.
    std::vector<unsigned char> image = t.image(count);
    image.resize(kTableCountBytes);
    return image;
}

const std::vector<Case>& Cases()
{
    // The cases are built once and shared by both readers' tests.
    static const std::vector<Case> cases = {
        {"size query answers 0",
            [](const TwoRows& t) {
                // A size query made with no buffer that reports success is still a failure, and
                // the UDP reader shows no line.
                return Answers {{NO_ERROR, t.Size(2), {}}};
            },
            {}},
        {"size query answers another code",
            [](const TwoRows& t) {
                return Answers {{ERROR_ACCESS_DENIED, t.Size(2), {}}};
            },
            {}},
        {"size query reports size 0",
            [](const TwoRows&) {
                return Answers {{ERROR_INSUFFICIENT_BUFFER, 0u, {}}};
            },
            {}},
        {"size query reports less than the count",
            [](const TwoRows&) {
                // Three bytes cannot even hold the count field.
                return Answers {{ERROR_INSUFFICIENT_BUFFER, 3u, {}}};
            },
            {}},
        {"read fails",
            [](const TwoRows& t) {
                return SizedThen(t, {ERROR_ACCESS_DENIED, {}, {}});
            },
            {"Access is denied"}},
        {"read fails, a table image handed over all the same",
            [](const TwoRows& t) {
                // The image handed over with a failure code must be ignored; only the failure's
                // text is shown.
                return SizedThen(t, {ERROR_NOT_SUPPORTED, {}, t.image({})});
            },
            {"The request is not supported"}},
        {"read answers 122, then fails",
            [](const TwoRows& t) {
                // The read asks for more room again, and the retried read is the third call, which
                // fails.
                Answers answers = SizedThen(t, {ERROR_INSUFFICIENT_BUFFER, t.Size(2) + 8, {}});
                answers.push_back({ERROR_ACCESS_DENIED, {}, {}});
                return answers;
            },
            {"Access is denied"}},
        {"read fails with unknown code",
            [](const TwoRows& t) {
                // 9999 has no message, because SetMessages removes it, so the expected line is
                // empty.
                return SizedThen(t, {9999, {}, {}});
            },
            {""}},
        {"count 0",
            [](const TwoRows& t) {
                return SizedThen(t, {NO_ERROR, {}, t.image(0)});
            },
            {"no entries."}},
        {"negative count",
            [](const TwoRows& t) {
                // A negative count reads like 0, as a table with no entries.
                return SizedThen(t, {NO_ERROR, {}, t.image(-2)});
            },
            {"no entries."}},
        {"count beyond the size",
            [](const TwoRows& t) {
                return SizedThen(t, {NO_ERROR, {}, t.image(3)});
            },
            {"The data is invalid"}},
        {"read reports fewer bytes than the count needs",
            [](const TwoRows& t) {
                // Two rows are handed over, but the reported size covers one row, so the count of
                // 2 does not fit.
                return SizedThen(t, {NO_ERROR, t.Size(1), t.image({})});
            },
            {"The data is invalid"}},
        {"huge count",
            [](const TwoRows& t) {
                // The largest positive count the field can hold must be refused by the size check.
                return SizedThen(t, {NO_ERROR, {}, t.image(0x7FFFFFFF)});
            },
            {"The data is invalid"}},
        {"count beyond what was written, in a buffer with room to spare",
            [](const TwoRows& t) {
                // The retry buffer has 8 spare bytes, but the count of 3 over two written rows is
                // still refused because the reported image size covers only two rows.
                Answers answers = SizedThen(t, {ERROR_INSUFFICIENT_BUFFER, t.Size(2) + 8, {}});
                const std::vector<unsigned char> image = t.image(3);
                answers.push_back({NO_ERROR, static_cast<uint32_t>(image.size()), image});
                return answers;
            },
            {"The data is invalid"}},
        {"count only, claiming one row",
            [](const TwoRows& t) {
                // The size query reports room for no rows, and the read hands over just a count
                // field claiming one row.
                return Answers {{ERROR_INSUFFICIENT_BUFFER, t.Size(0), {}}, {NO_ERROR, {}, CountOnly(t, 1)}};
            },
            {"The data is invalid"}},
    };
    return cases;
}

void SetMessages()
{
    // Texts are set in the system's form, ending in ".\r\n"; the reader trims them to the texts
    // the cases expect.
    fake::SetMessage(ERROR_ACCESS_DENIED, "Access is denied.\r\n");
    fake::SetMessage(ERROR_NOT_SUPPORTED, "The request is not supported.\r\n");
    fake::SetMessage(ERROR_INSUFFICIENT_BUFFER, "The data area passed to a system call is too small.\r\n");
    fake::SetMessage(ERROR_INVALID_DATA, "The data is invalid.\r\n");
    fake::RemoveMessage(9999);
}

}  // namespace failed_tables
