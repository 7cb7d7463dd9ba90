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

// "%4d" of a port of 100..65535: the common case, made without DecimalText's general loop.
std::string PortNumberText(uint32_t port)
{
    const TPortWord word = PortNumberWord(port);
    char text[8];
    std::memcpy(text, &word.Text, sizeof text);
    return std::string(text, word.Length);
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
    const TAddressWords words = IpAddressWords(address);
    char text[16];
    std::memcpy(text, &words.Head, 8);
    std::memcpy(text + 8, &words.Tail, 8);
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
