// The Windows backend is the system's own IP helper library and message table: these tests
// hold it to the contract the readers rely on, on whatever table the machine has, with
// sockets of the test's own to make sure the tables are not empty.

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "net/IPHelper.h"
#include "platform/sockettables/SocketTables.h"
#include "platform/sockettables/windows/SystemMessages.h"
#include "tests/sockettables/windows/WinSockets.h"
#include "tests/support/TableCalls.h"

namespace {

struct Operation {
    const char* name;
    bool tcp;
    size_t rowBytes;

    ULONG get(void* table, ULONG* size) const { return GetTable(tcp, table, size); }
};

const Operation kOperations[] = {
    {"TCP", true, sizeof(MIB_TCPROW)},
    {"UDP", false, sizeof(MIB_UDPROW)},
};

class WindowsBackend : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session_.ok()) << winsock::LastError();
        listener_ = winsock::TcpListen("127.0.0.1", 0);
        udp_ = winsock::UdpBind("127.0.0.1", 0);
        ASSERT_TRUE(listener_.valid() && udp_.valid()) << winsock::LastError();
    }

    winsock::Session session_;
    winsock::Socket listener_;
    winsock::Socket udp_;
};

TEST_F(WindowsBackend, SizeQueryAnswersTheSizeAndAReadOfThatSizeFillsTheTable)
{
    for (const Operation& op : kOperations) {
        SCOPED_TRACE(op.name);
        // The machine's table may grow between the two calls: then the read answers 122
        // with the new size, and the pair is tried again.
        ULONG result = ERROR_INSUFFICIENT_BUFFER;
        std::vector<unsigned char> buffer;
        ULONG size = 0;
        for (int attempt = 0; attempt < 5 && result == ERROR_INSUFFICIENT_BUFFER; ++attempt) {
            size = 0;
            ASSERT_EQ(op.get(nullptr, &size), static_cast<ULONG>(ERROR_INSUFFICIENT_BUFFER));
            ASSERT_GE(size, kTableCountBytes);
            buffer.assign(size, 0xAA);
            result = op.get(buffer.data(), &size);
        }
        ASSERT_EQ(result, static_cast<ULONG>(NO_ERROR));
        DWORD count = 0;
        std::memcpy(&count, buffer.data(), sizeof count);
        EXPECT_GE(count, 1u);
        EXPECT_LE(kTableCountBytes + count * op.rowBytes, buffer.size());
    }
}

TEST_F(WindowsBackend, BufferTooSmallAnswersInsufficientBufferWithTheSizeNeeded)
{
    for (const Operation& op : kOperations) {
        SCOPED_TRACE(op.name);
        std::vector<unsigned char> buffer(kTableCountBytes);
        ULONG size = static_cast<ULONG>(buffer.size());
        ASSERT_EQ(op.get(buffer.data(), &size), static_cast<ULONG>(ERROR_INSUFFICIENT_BUFFER));
        EXPECT_GE(size, kTableCountBytes + op.rowBytes);
    }
}

TEST_F(WindowsBackend, NoSizeIsAnInvalidParameter)
{
    for (const Operation& op : kOperations) {
        SCOPED_TRACE(op.name);
        EXPECT_EQ(op.get(nullptr, nullptr), static_cast<ULONG>(ERROR_INVALID_PARAMETER));
    }
}

TEST_F(WindowsBackend, ReadersListTheTestsOwnSockets)
{
    char port[16];
    std::snprintf(port, sizeof port, "%4u", static_cast<unsigned>(listener_.port()));
    std::vector<TTcpConnStatus> list;
    ReadTcpConnections(&list);
    bool found = false;
    for (const TTcpConnStatus& record : list) {
        found |= record.LocalAddress == "127.  0.  0.  1" && record.LocalPort == port &&
            record.StateName == "listening";
    }
    EXPECT_TRUE(found) << "no listener on 127.0.0.1:" << port;

    std::snprintf(port, sizeof port, "%-6u", static_cast<unsigned>(udp_.port()));
    const std::string line = std::string("127.  0.  0.  1 : ") + port;
    TStringList lines;
    ReadUdpListeners(&lines);
    found = false;
    for (int i = 0; i < lines.Count(); ++i) {
        found |= lines.Strings(i) == line;
    }
    EXPECT_TRUE(found) << "no line \"" << line << "\"";
}

// The system's own wording differs between Windows and Wine, and by language: what holds
// everywhere is that a message ends as system messages do and that the trimmed text is the
// message without that ending.
TEST(WindowsMessages, SystemTextsEndInALineBreakAndTrimToTheWordsBeforeIt)
{
    for (const DWORD code : {ERROR_ACCESS_DENIED, ERROR_NOT_ENOUGH_MEMORY, ERROR_INVALID_DATA,
             ERROR_NOT_SUPPORTED, ERROR_INVALID_PARAMETER, ERROR_INSUFFICIENT_BUFFER}) {
        SCOPED_TRACE(code);
        char raw[256];
        const uint32_t length = FormatSystemMessage(code, raw, sizeof raw);
        ASSERT_GT(length, 2u);
        ASSERT_LT(length, sizeof raw);
        const std::string message(raw, length);
        EXPECT_EQ(message.substr(length - 2), "\r\n");

        std::string expected = message;
        while (!expected.empty() &&
            (static_cast<unsigned char>(expected.back()) <= 32 || expected.back() == '.')) {
            expected.pop_back();
        }
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(SystemErrorText(code), expected);
    }
}

TEST(WindowsMessages, UnknownCodeHasNoText)
{
    char raw[256];
    EXPECT_EQ(FormatSystemMessage(0x2000FFFFu, raw, sizeof raw), 0u);
    EXPECT_EQ(SystemErrorText(0x2000FFFFu), "");
}

// ERROR_BAD_EXE_FORMAT's message asks for an insert; none is supplied, so none is expanded.
TEST(WindowsMessages, InsertsOfAMessageStayAsTheyStand)
{
    char raw[256];
    const uint32_t length = FormatSystemMessage(ERROR_BAD_EXE_FORMAT, raw, sizeof raw);
    ASSERT_GT(length, 0u);
    EXPECT_NE(std::string(raw, length).find("%1"), std::string::npos) << std::string(raw, length);
}

TEST(WindowsMessages, TextLongerThanTheBufferIsNoTextAndNothingIsWrittenBeyondIt)
{
    char raw[8];
    std::memset(raw, '#', sizeof raw);
    EXPECT_EQ(FormatSystemMessage(ERROR_INVALID_DATA, raw, 4), 0u);
    EXPECT_EQ(std::string(raw + 4, 4), "####");
}

// Scripted texts in the user's language and in US English, as the ANSI code page holds them
// (none: no such text, or one the code page cannot hold), and a lookup that gives each only
// within its capacity in wide characters.
struct TScriptedTexts {
    std::optional<std::string> local;
    size_t localCharacters;
    std::optional<std::string> english;
};
TScriptedTexts scriptedTexts;

std::optional<std::string> ScriptedText(uint32_t, uint32_t language, uint32_t capacity)
{
    const bool english = language == MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
    const std::optional<std::string>& text = english ? scriptedTexts.english : scriptedTexts.local;
    const size_t characters = english || !text ? (text ? text->size() : 0) : scriptedTexts.localCharacters;
    return characters < capacity ? text : std::nullopt;
}

// A long text in a double-byte code page fits the lookup's 256 wide characters but not its
// 256 bytes: the English text takes its place, as it does for a text the code page cannot
// hold.
TEST(WindowsMessages, ALocalTextTheBufferCannotHoldGivesTheEnglishText)
{
    const std::string english = "The data is invalid.\r\n";
    const std::string kana(300, '\x82');  // 150 characters of code page 932, 2 bytes each
    const std::string french = "Donn\xE9"
                               "es non valides.\r\n";
    const struct {
        const char* what;
        TScriptedTexts texts;
        std::string message;
    } cases[] = {
        {"a local text that fits", {french, french.size(), english}, french},
        {"a local text the code page cannot hold", {std::nullopt, 0, english}, english},
        {"a local text longer in bytes than the buffer", {kana, 150, english}, english},
        {"no text that fits", {kana, 150, std::string(300, 'x')}, ""},
    };
    SetMessageText(ScriptedText);
    for (const auto& c : cases) {
        scriptedTexts = c.texts;
        char raw[256];
        const uint32_t length = FormatSystemMessage(0x2000FFFFu, raw, sizeof raw);  // no system text
        EXPECT_EQ(std::string(raw, length), c.message) << c.what;
    }
    SetMessageText(nullptr);
    scriptedTexts = {};
}

}  // namespace
