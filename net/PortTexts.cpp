// The name tables and the three text conversions.

#include <algorithm>
#include <cstring>

#include "net/DecimalText.h"
#include "net/IPHelper.h"
#include "net/RecordTexts.h"
#include "net/TextTables.h"

constexpr std::array<TWellKnownPort, 29> WellKnownPorts = {{
    {0, "LOOPBACK"},
    {7, "ECHO"},
    {9, "DISCRD"},
    {13, "DAYTIM"},
    {17, "QOTD"},
    {19, "CHARGEN"},
    {20, "FTP "},
    {21, "FTPC"},
    {23, "TELNET"},
    {25, "SMTP"},
    {37, "TIME"},
    {43, "WHOIS"},
    {53, "DNS "},
    {67, "BOOTPS"},
    {68, "BOOTPC"},
    {69, "TFTP"},
    {70, "GOPHER"},
    {79, "FING"},
    {80, "HTTP"},
    {88, "KERB"},
    {109, "POP2"},
    {110, "POP3"},
    {119, "NNTP"},
    {123, "NTP "},
    {135, "LOCSVC"},
    {137, "NBNAME"},
    {138, "NBDGRAM"},
    {139, "NBSESS"},
    {161, "SNMP"},
}};

namespace {

// "%4d" of a port of 100..65535: the common case, made without DecimalText's general loop,
// each length with a copy of fixed size.
std::string PortNumberText(uint32_t port)
{
    char text[5];
    const uint32_t high = port / 100;
    std::memcpy(text + 3, kDigitPairs[port % 100].data(), 2);
    std::memcpy(text + 1, kDigitPairs[high % 100].data(), 2);
    text[0] = static_cast<char>('0' + high / 100);
    if (port >= 10000)
        return std::string(text, 5);
    if (port < 1000)
        text[1] = ' ';
    return std::string(text + 1, 4);
}

constexpr int32_t HighestWellKnownPort()
{
    int32_t highest = WellKnownPorts[0].Port;
    for (const TWellKnownPort& row : WellKnownPorts) {
        highest = std::max(highest, row.Port);
    }
    return highest;
}

}  // namespace

std::string FormatIpAddress(uint32_t address)
{
    // Four "%3d." octets, least significant byte first, without the last point.
    char text[16];
    for (int octet = 0; octet < 4; ++octet) {
        std::memcpy(text + octet * 4, kOctetTexts[address & 0xFFu].data(), 4);
        address >>= 8;
    }
    return std::string(text, 15);
}

namespace {

// The rest of PortToServiceText, out of its common path: a listed port's name, or the number.
[[gnu::noinline]] std::string ListedPortText(int32_t port)
{
    for (const TWellKnownPort& row : WellKnownPorts) {
        if (row.Port == port) {
            return std::string(row.Name);
        }
    }
    return DecimalText(port, 4);
}

}  // namespace

static_assert(kHighestListedPort == HighestWellKnownPort(), "the listed ports' bound is the table's");
static_assert(kHighestListedPort >= 99, "PortNumberText takes three digits and more");

std::string PortToServiceText(int32_t port)
{
    // Most ports lie above every listed one; the scan would find nothing for them.
    if (port > kHighestListedPort && port <= 65535) {
        return PortNumberText(static_cast<uint32_t>(port));
    }
    return ListedPortText(port);
}

void StoreIpAddressText(std::string& to, uint32_t address)
{
    to = FormatIpAddress(address);
}

void StoreServiceTextWhole(std::string& to, int32_t port)
{
    to = PortToServiceText(port);
}
