/*
 * Round-trip tests for the parsers of the reader's display texts. ParseIpAddress must invert
 * FormatIpAddress, and ParseServiceText must invert PortToServiceText. Each parser must also
 * refuse any text its formatter never makes. The well-known port table is checked for unique names
 * that can't read as numbers.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "net/IPHelper.h"
#include "net/TextValues.h"
#include "platform/sockettables/fake/FakeSocketTables.h"

namespace {

TEST(ParseIpAddress, InvertsFormatIpAddressForEveryOctetValueInEveryPlace)
{
    for (uint32_t value = 0; value < 256; ++value) {
        for (int octet = 0; octet < 4; ++octet) {
            // Each value is tried in each octet; a 0x7F low byte fills the first slot when another
            // is tested. Value 5 in octet 2 gives 0x0005007F.
            const uint32_t address = (value << (8 * octet)) | (octet == 0 ? 0u : 0x7Fu);
            EXPECT_EQ(ParseIpAddress(FormatIpAddress(address)), address) << FormatIpAddress(address);
        }
    }
    // The first dotted octet comes from the lowest byte.
    EXPECT_EQ(ParseIpAddress("127.  0.  0.  1"), fake::Address(127, 0, 0, 1));
    EXPECT_EQ(ParseIpAddress("192.168.  1. 10"), fake::Address(192, 168, 1, 10));
}

TEST(ParseIpAddress, RefusesTextsFormatIpAddressNeverMakes)
{
    // These texts are unpadded or have extra blanks, go over 255, use the wrong separator, pad
    // with zeros, or aren't an address.
    const char* const texts[] = {
        "",
        "...",
        "127.0.0.1",
        "127.  0.  0.  1 ",
        " 127.  0.  0.  1",
        "256.  0.  0.  0",
        "127,  0.  0.  1",
        "127.  0.  0.   ",
        "010.  0.  0.  1",
        " 1 .  0.  0.  1",
        "  a.  0.  0.  0",
        " -1.  0.  0.  0",
        "LISTENING PORTS",
    };
    for (const char* text : texts)
        EXPECT_FALSE(ParseIpAddress(text).has_value()) << '"' << text << '"';
}

TEST(ParseServiceText, InvertsPortToServiceTextForEveryPort)
{
    // All 65536 ports are tried; ASSERT stops at the first failure instead of flooding output.
    for (int32_t port = 0; port <= 65535; ++port)
        ASSERT_EQ(ParseServiceText(PortToServiceText(port)), port) << '"' << PortToServiceText(port) << '"';
}

TEST(ParseServiceText, EveryServiceNameIsUniqueAndNoPortNumber)
{
    std::set<std::string_view> names;
    for (const TWellKnownPort& row : WellKnownPorts) {
        EXPECT_TRUE(names.insert(row.Name).second) << row.Name;
        // A name made only of blanks and digits could parse back as a port number.
        EXPECT_NE(row.Name.find_first_not_of(" 0123456789"), std::string_view::npos) << row.Name;
    }
}

TEST(ParseServiceText, RefusesTextsPortToServiceTextNeverMakes)
{
    // "  80" is refused because port 80 is shown by its name.
    const char* const texts[] = {
        "",
        "...",
        "  80",  // shown as HTTP
        "80",
        " 8080",
        "1234 ",
        "65536",
        "99999",
        "-1",
        "  -1",
        "FTP",  // the name is "FTP " with its blank
        "http",
        "LISTENING PORTS",
    };
    for (const char* text : texts)
        EXPECT_FALSE(ParseServiceText(text).has_value()) << '"' << text << '"';
}

}  // namespace
