/*
 * Tests SystemErrorText against fake messages keyed by code. Trailing full stops, blanks and
 * control characters are trimmed, while leading and inner text is kept. An unknown code gives an
 * empty text, and a long message is cut to 256 characters.
 */
#include <gtest/gtest.h>

#include "net/IPHelper.h"
#include "platform/sockettables/fake/FakeSocketTables.h"

namespace {

constexpr uint32_t kCode = 4242;

class SystemErrorTextTest : public ::testing::Test {
protected:
    // Resetting before and after keeps messages set here out of other tests.
    void SetUp() override { fake::Reset(); }
    void TearDown() override { fake::Reset(); }
};

struct TrimCase {
    std::string message;
    std::string text;
};

TEST_F(SystemErrorTextTest, TrimsFullStopsAndControlCharactersFromTheEndOnly)
{
    // Bytes above 127 (\xe9, \xa0) and DEL in the middle are kept, and trailing NULs inside a
    // 6-byte message are trimmed like other control characters.
    const TrimCase cases[] = {
        {"The data is invalid.\r\n", "The data is invalid"},
        {"Several dots... . \t\r\n", "Several dots"},
        {" \t.Leading kept", " \t.Leading kept"},
        {". .\r\n\x01\x1f ", ""},
        {"", ""},
        {"Mid. text\x7f", "Mid. text\x7f"},
        {"High byte \xe9.\r\n", "High byte \xe9"},
        {"Stops at \xa0", "Stops at \xa0"},
        {std::string("Zero\0\0", 6), "Zero"},
    };
    for (const TrimCase& c : cases) {
        fake::SetMessage(kCode, c.message);
        EXPECT_EQ(SystemErrorText(kCode), c.text) << c.message;
    }
}

TEST_F(SystemErrorTextTest, UnknownCodeGivesEmptyText)
{
    fake::RemoveMessage(kCode);
    EXPECT_EQ(SystemErrorText(kCode), "");
}

TEST_F(SystemErrorTextTest, LongMessageIsCutToTheLookupBuffer)
{
    fake::SetMessage(kCode, std::string(300, 'x') + ".\r\n");
    // A 300-character message ending in ".\r\n" comes back as its first 256 characters, all x.
    EXPECT_EQ(SystemErrorText(kCode), std::string(256, 'x'));
}

}  // namespace
