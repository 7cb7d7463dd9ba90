/*
 * Pins the exact texts the reader shows. FormatIpAddress makes four right-aligned 3-wide octets,
 * taking the first from the lowest byte. PortToServiceText gives a listed name or a number padded
 * to at least four characters. SwapPortBytes takes the port from a stored field's low two bytes,
 * and DecimalText matches printf "%4d". Two state names and the well-known port table are also
 * checked.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>

#include "net/DecimalText.h"
#include "net/IPHelper.h"
#include "platform/sockettables/fake/FakeSocketTables.h"

namespace {

using fake::Address;

struct AddressCase {
    uint32_t address;
    std::string text;
};

TEST(FormatIpAddress, MakesFifteenCharacterDottedTextFirstOctetFromLowestByte)
{
    const AddressCase cases[] = {
        {Address(0, 0, 0, 0), "  0.  0.  0.  0"},
        {Address(255, 255, 255, 255), "255.255.255.255"},
        {Address(10, 0, 0, 138), " 10.  0.  0.138"},
        {Address(127, 0, 0, 1), "127.  0.  0.  1"},
        {Address(192, 168, 1, 10), "192.168.  1. 10"},
        {0x0000007Fu, "127.  0.  0.  0"},
    };
    for (const AddressCase& c : cases) {
        EXPECT_EQ(FormatIpAddress(c.address), c.text) << std::hex << c.address;
    }
}

TEST(FormatIpAddress, AgreesWithPrintfOctetForEveryByteValue)
{
    for (uint32_t octet = 0; octet < 256; ++octet) {
        // Across the loop the low three slots see every byte value (7 is odd, so octet*7%256
        // visits all 256); the top slot sees 0 to 127.
        const uint32_t address = octet | (255 - octet) << 8 | (octet * 7 % 256) << 16 | (octet / 2) << 24;
        char expected[32];
        std::snprintf(expected, sizeof expected, "%3u.%3u.%3u.%3u", address & 0xFF, address >> 8 & 0xFF,
            address >> 16 & 0xFF, address >> 24);
        EXPECT_EQ(FormatIpAddress(address), expected);
    }
}

struct PortCase {
    uint32_t field;
    std::string text;
};

TEST(PortToServiceText, GivesServiceNameOrNumberOfAtLeastFourCharacters)
{
    // Fields are stored the way the table stores ports, then swapped back: 0x0000BB01 holds bytes
    // 1 and 187, and 1*256+187 gives 443. A name can exceed four characters, as CHARGEN does.
    const PortCase cases[] = {
        {fake::PortField(0), "LOOPBACK"}, {fake::PortField(20), "FTP "}, {fake::PortField(21), "FTPC"},
        {fake::PortField(53), "DNS "}, {fake::PortField(123), "NTP "}, {fake::PortField(19), "CHARGEN"},
        {fake::PortField(161), "SNMP"}, {fake::PortField(5), "   5"}, {fake::PortField(443), " 443"},
        {fake::PortField(9999), "9999"}, {fake::PortField(10000), "10000"}, {fake::PortField(65535), "65535"},
        {0xABCD0000u | fake::PortField(443), " 443"},  // upper 16 bits carry nothing
        {0xFFFF0000u | fake::PortField(80), "HTTP"}, {0x0000BB01u, " 443"},  // stored bytes 1, 187
    };
    for (const PortCase& c : cases) {
        EXPECT_EQ(PortToServiceText(static_cast<int32_t>(SwapPortBytes(c.field))), c.text)
            << std::hex << c.field;
    }
}

TEST(SwapPortBytes, ExchangesTheTwoLowBytesAndDropsTheRest)
{
    EXPECT_EQ(SwapPortBytes(0x0000BB01u), 443u);
    // The low bytes 0x50 and 0x01 trade places to give 0x0150; 0x1234 is dropped.
    EXPECT_EQ(SwapPortBytes(0x12345001u), 0x0150u);
    EXPECT_EQ(SwapPortBytes(0xFFFFFFFFu), 0xFFFFu);
}

TEST(WellKnownPorts, KeepsTrailingBlanksAndUniquePorts)
{
    // The name for port 20 keeps its trailing blank.
    EXPECT_NE(PortToServiceText(20), "FTP");
    for (size_t i = 0; i < WellKnownPorts.size(); ++i) {
        EXPECT_EQ(PortToServiceText(WellKnownPorts[i].Port), WellKnownPorts[i].Name);
        EXPECT_LE(WellKnownPorts[i].Name.size(), 23u);
    }
}

TEST(TcpStateNames, NamesListeningAndEstablished)
{
    // State codes are 1-based and the names array 0-based, so listening (2) and established (5)
    // sit one lower.
    EXPECT_EQ(TcpStateNames[2 - 1], "listening");
    EXPECT_EQ(TcpStateNames[5 - 1], "established");
}

TEST(DecimalText, AgreesWithPrintfFourDigitField)
{
    // The values include negatives, numbers wider than four digits and both int32 extremes, whose
    // minimum has no positive counterpart.
    const int32_t values[] = {0, 1, 9, 10, 99, 100, 999, 1000, 9999, 10000, 65535, 99999, -1, -9, -99, -999,
        -1000, 1234567, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()};
    for (int32_t value : values) {
        char expected[32];
        std::snprintf(expected, sizeof expected, "%4d", value);
        EXPECT_EQ(DecimalText(value, 4), expected);
    }
    // Every port value is then compared, stopping at the first mismatch.
    for (int32_t value = 0; value <= 65535; ++value) {
        char expected[32];
        std::snprintf(expected, sizeof expected, "%4d", value);
        ASSERT_EQ(DecimalText(value, 4), expected);
    }
}

}  // namespace
