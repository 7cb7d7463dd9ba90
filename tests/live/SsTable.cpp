/*
 * Gives two views of the IPv4 TCP or UDP socket table in one host-order Endpoints form, so they
 * can be compared. SsTable runs `ss` and parses its text one line per socket. BackendTable calls
 * GetTable twice, once with no buffer to learn the size and once to read, then decodes the
 * fixed-size rows after the count field. Describe prints either table, one socket per line, for
 * failure messages.
 */
#include "tests/live/SsTable.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>

#include <arpa/inet.h>

#include "platform/sockettables/SocketTables.h"
#include "tests/support/TableCalls.h"

namespace live {
namespace {

// Maps the `ss` State column to the table's state codes, with UNCONN read as closed. It is
// consulted only for TCP, and a state missing from it makes SsTable give nothing.
const std::map<std::string, uint32_t> kSsStates = {
    {"ESTAB", MIB_TCP_STATE_ESTAB},
    {"SYN-SENT", MIB_TCP_STATE_SYN_SENT},
    {"SYN-RECV", MIB_TCP_STATE_SYN_RCVD},
    {"FIN-WAIT-1", MIB_TCP_STATE_FIN_WAIT1},
    {"FIN-WAIT-2", MIB_TCP_STATE_FIN_WAIT2},
    {"TIME-WAIT", MIB_TCP_STATE_TIME_WAIT},
    {"UNCONN", MIB_TCP_STATE_CLOSED},
    {"CLOSE-WAIT", MIB_TCP_STATE_CLOSE_WAIT},
    {"LAST-ACK", MIB_TCP_STATE_LAST_ACK},
    {"LISTEN", MIB_TCP_STATE_LISTEN},
    {"CLOSING", MIB_TCP_STATE_CLOSING},
};

// "127.0.0.1:80" or "0.0.0.0:*".
bool ParseEnd(const std::string& text, uint32_t* address, uint32_t* port)
{
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos)
        return false;
    in_addr a {};
    // Only dotted IPv4 text parses here; anything else fails the whole line.
    if (inet_pton(AF_INET, text.substr(0, colon).c_str(), &a) != 1)
        return false;
    *address = ntohl(a.s_addr);
    const std::string p = text.substr(colon + 1);
    // `ss` prints "*" where the end has no port yet, which is stored as 0.
    if (p == "*") {
        *port = 0;
        return true;
    }
    char* end = nullptr;
    const unsigned long value = std::strtoul(p.c_str(), &end, 10);
    // An empty port is refused explicitly because strtoul on "" stops at the terminator and would
    // pass the end check as 0.
    if (p.empty() || *end != '\0' || value > 65535)
        return false;
    *port = static_cast<uint32_t>(value);
    return true;
}

std::string Dotted(uint32_t hostOrder)
{
    // Endpoints hold host order, so the address goes back to network order before inet_ntop;
    // INET_ADDRSTRLEN fits the longest dotted IPv4 text.
    in_addr a {htonl(hostOrder)};
    char text[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, &a, text, sizeof text);
    return text;
}

}  // namespace

std::string Describe(const std::vector<Endpoints>& table)
{
    std::ostringstream out;
    for (const Endpoints& e : table)
        out << "  state " << e.state << " " << Dotted(e.localAddress) << ":" << e.localPort << " "
            << Dotted(e.remoteAddress) << ":" << e.remotePort << "\n";
    return out.str();
}

std::optional<std::vector<Endpoints>> SsTable(bool tcp)
{
    // -a includes listening sockets, -n keeps ports numeric and -4 limits to IPv4; 2>&1 folds
    // error text into the output, which then fails parsing.
    FILE* pipe = popen(tcp ? "ss -tan4 2>&1" : "ss -uan4 2>&1", "r");
    if (!pipe)
        return std::nullopt;
    std::string output;
    char chunk[4096];
    while (size_t got = std::fread(chunk, 1, sizeof chunk, pipe))
        output.append(chunk, got);
    // A non-zero exit status from the command counts as failure even if output was read.
    if (pclose(pipe) != 0)
        return std::nullopt;

    std::vector<Endpoints> table;
    std::istringstream lines(output);
    std::string line;
    std::getline(lines, line);  // heading
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string state, recvQ, sendQ, local, peer;
        // Five columns are needed (State, Recv-Q, Send-Q, local, peer); one short line rejects the
        // whole table.
        if (!(fields >> state >> recvQ >> sendQ >> local >> peer))
            return std::nullopt;
        Endpoints e;
        uint32_t peerAddress = 0, peerPort = 0;
        // The peer is parsed for UDP too, so unreadable output is still refused, but it is kept
        // only for TCP.
        if (!ParseEnd(local, &e.localAddress, &e.localPort) || !ParseEnd(peer, &peerAddress, &peerPort))
            return std::nullopt;
        if (tcp) {
            const auto code = kSsStates.find(state);
            if (code == kSsStates.end())
                return std::nullopt;
            e.state = code->second;
            e.remoteAddress = peerAddress;
            e.remotePort = peerPort;
        }
        table.push_back(e);
    }
    return table;
}

std::optional<std::vector<Endpoints>> BackendTable(bool tcp)
{
    ULONG size = 0;
    // The size query passes no buffer and must answer ERROR_INSUFFICIENT_BUFFER; any other answer,
    // NO_ERROR included, means failure.
    if (GetTable(tcp, nullptr, &size) != ERROR_INSUFFICIENT_BUFFER)
        return std::nullopt;
    std::vector<uint8_t> buffer(size);
    if (GetTable(tcp, buffer.data(), &size) != NO_ERROR)
        return std::nullopt;
    uint32_t count;
    // The count field is copied out rather than cast, so an unaligned buffer start does not
    // matter.
    std::memcpy(&count, buffer.data(), sizeof count);
    const size_t rowBytes = tcp ? sizeof(MIB_TCPROW) : sizeof(MIB_UDPROW);
    // Counted rows must fit in the reported size: with 20-byte TCP rows, a count of 3 needs
    // kTableCountBytes + 60 bytes.
    if (kTableCountBytes + count * rowBytes > size)
        return std::nullopt;

    std::vector<Endpoints> table;
    for (uint32_t i = 0; i < count; ++i) {
        // Row i sits at a fixed stride after the count field and is copied into a local row before
        // its fields are read.
        const uint8_t* at = buffer.data() + kTableCountBytes + i * rowBytes;
        Endpoints e;
        if (tcp) {
            MIB_TCPROW row;
            std::memcpy(&row, at, sizeof row);
            // Ports are stored in network order in the low 16 bits, so the cast drops the upper
            // bits before ntohs.
            e = {row.dwState, ntohl(row.dwLocalAddr), ntohs(static_cast<uint16_t>(row.dwLocalPort)),
                ntohl(row.dwRemoteAddr), ntohs(static_cast<uint16_t>(row.dwRemotePort))};
        } else {
            MIB_UDPROW row;
            std::memcpy(&row, at, sizeof row);
            // UDP rows carry only the local end, so state and remote fields stay 0.
            e.localAddress = ntohl(row.dwLocalAddr);
            e.localPort = ntohs(static_cast<uint16_t>(row.dwLocalPort));
        }
        table.push_back(e);
    }
    return table;
}

}  // namespace live
