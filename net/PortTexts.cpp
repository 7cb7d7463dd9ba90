// The name tables and the three text conversions.

#include "net/IPHelper.h"
#include "net/DecimalText.h"

const std::array<TWellKnownPort, 29> WellKnownPorts = {{
    {0, "LOOPBACK"}, {7, "ECHO"},     {9, "DISCRD"},   {13, "DAYTIM"},  {17, "QOTD"},
    {19, "CHARGEN"}, {20, "FTP "},    {21, "FTPC"},    {23, "TELNET"},  {25, "SMTP"},
    {37, "TIME"},    {43, "WHOIS"},   {53, "DNS "},    {67, "BOOTPS"},  {68, "BOOTPC"},
    {69, "TFTP"},    {70, "GOPHER"},  {79, "FING"},    {80, "HTTP"},    {88, "KERB"},
    {109, "POP2"},   {110, "POP3"},   {119, "NNTP"},   {123, "NTP "},   {135, "LOCSVC"},
    {137, "NBNAME"}, {138, "NBDGRAM"}, {139, "NBSESS"}, {161, "SNMP"},
}};

const std::array<std::string_view, 12> TcpStateNames = {
    "closed",   "listening", "syn_sent", "syn_rcvd",  "established", "fin_wait1",
    "fin_wait2", "close_wait", "closing", "last_ack", "time_wait",   "delete_tcb",
};

std::string FormatIpAddress(uint32_t address)
{
    // Four "%3d." octets, least significant byte first, without the last point.
    char text[16];
    for (int octet = 0; octet < 4; ++octet) {
        const unsigned value = address & 0xFFu;
        char* field = text + octet * 4;
        field[0] = value >= 100 ? static_cast<char>('0' + value / 100) : ' ';
        field[1] = value >= 10 ? static_cast<char>('0' + value / 10 % 10) : ' ';
        field[2] = static_cast<char>('0' + value % 10);
        field[3] = '.';
        address >>= 8;
    }
    return std::string(text, 15);
}

uint32_t SwapPortBytes(uint32_t field)
{
    return ((field & 0xFFu) << 8) | ((field >> 8) & 0xFFu);
}

std::string PortToServiceText(int32_t port)
{
    for (const TWellKnownPort& row : WellKnownPorts) {
        if (row.Port == port) {
            return std::string(row.Name);
        }
    }
    return DecimalText(port, 4);
}
