/*
 * Reads the kernel's socket text files (/proc/net/tcp and udp, and their IPv6 forms tcp6 and udp6)
 * into table rows. ParseProcNetLine walks a LineReader cursor through one line into a
 * ProcNetSocket. RowOfProcNetSocket turns that socket into a row, an IPv6 socket going through
 * Ipv4RowOf, which may give none. ParseProcNet collects the rows of a whole text through
 * ForEachProcNetSocket and empties them on any failure. ReadProcNet joins the IPv4 file and, where
 * present, the IPv6 file, then keeps only TCP rows of listed states, all paths built on one static
 * root that SetProcRoot replaces.
 */
#include "platform/sockettables/linux/procnet/ProcNet.h"

#include <cerrno>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/linux/WholeFile.h"
#include "platform/sockettables/ByteOrder.h"
#include "platform/sockettables/kit/ErrnoResults.h"
#include "platform/sockettables/kit/Ipv4Row.h"

namespace sockettables {
namespace {

// A cursor over one line that fails for good at the first unexpected character.
class LineReader final {
public:
    explicit LineReader(std::string_view line) : line_(line) { }

    bool Blanks()  // one or more
    {
        const size_t start = at_;
        while (at_ < line_.size() && line_[at_] == ' ')
            ++at_;
        return at_ > start;
    }
    void OptionalBlanks() { Blanks(); }

    bool Char(char c)
    {
        if (at_ >= line_.size() || line_[at_] != c)
            return false;
        ++at_;
        return true;
    }

    bool Decimal()
    {
        const size_t start = at_;
        while (at_ < line_.size() && line_[at_] >= '0' && line_[at_] <= '9')
            ++at_;
        return at_ > start;
    }

    // Exactly `digits` hex digits.
    bool Hex(size_t digits, uint32_t* value)
    {
        // at_ never exceeds the line's size, so this cannot wrap; a short tail fails and leaves
        // the cursor where it was.
        if (line_.size() - at_ < digits)
            return false;
        uint32_t v = 0;
        for (size_t i = 0; i < digits; ++i) {
            const char c = line_[at_ + i];
            uint32_t d;
            if (c >= '0' && c <= '9')
                d = static_cast<uint32_t>(c - '0');
            else if (c >= 'A' && c <= 'F')
                d = static_cast<uint32_t>(c - 'A' + 10);
            else if (c >= 'a' && c <= 'f')
                d = static_cast<uint32_t>(c - 'a' + 10);
            else
                return false;
            v = v << 4 | d;
        }
        at_ += digits;
        *value = v;
        return true;
    }

    // A decimal number that fits `T`.
    template <typename T> bool Number(T* value)
    {
        const size_t start = at_;
        T v = 0;
        while (at_ < line_.size() && line_[at_] >= '0' && line_[at_] <= '9') {
            const T digit = static_cast<T>(line_[at_] - '0');
            // Rejects the digit that would overflow T before multiplying: for uint8_t, v 25 with
            // digit 6 fails since (255-6)/10 is 24, while digit 5 gives 255.
            if (v > (std::numeric_limits<T>::max() - digit) / 10)
                return false;
            v = static_cast<T>(v * 10 + digit);
            ++at_;
        }
        *value = v;
        // The value is stored even when there are no digits; the false return is what tells the
        // caller.
        return at_ > start;
    }

    bool AtEnd() const { return at_ == line_.size(); }

private:
    std::string_view line_;
    size_t at_ = 0;
};

// An address as the kernel prints it: each 32-bit word of it in memory printed with %08X, so
// the word's value laid in memory again gives the address's bytes.
bool Address(LineReader& in, IpFamily family, std::array<uint8_t, 16>& address)
{
    // IPv4 prints one word and IPv6 four: 8 or 32 hex digits with nothing between them.
    const size_t words = family == IpFamily::Inet ? 1 : 4;
    for (size_t word = 0; word < words; ++word) {
        uint32_t value;
        if (!in.Hex(8, &value))
            return false;
        // Each word goes back into memory in host layout, which undoes the %08X of the kernel's
        // in-memory word.
        std::memcpy(address.data() + 4 * word, &value, sizeof value);
    }
    return true;
}

bool End(LineReader& in, IpFamily family, std::array<uint8_t, 16>& address, uint16_t& port)
{
    uint32_t value;
    if (!Address(in, family, address) || !in.Char(':') || !in.Hex(4, &value))
        return false;
    // Four hex digits never exceed 0xFFFF, so the narrowing loses nothing.
    port = static_cast<uint16_t>(value);
    return true;
}

std::string& Root()
{
    static std::string root = "/proc";
    return root;
}

}  // namespace

bool IsProcNetHeader(std::string_view line)
{
    LineReader header(line);
    header.OptionalBlanks();
    return header.Char('s') && header.Char('l');
}

// "  sl: LOCAL:PPPP REMOTE:PPPP SS TTTTTTTT:RRRRRRRR TT:WWWWWWWW RRRRRRRR uid timeout inode ..."
bool ParseProcNetLine(std::string_view line, IpFamily family, ProcNetSocket& socket)
{
    LineReader in(line);
    // Resets every field, so a failed parse leaves no values from an earlier line.
    socket = ProcNetSocket {};
    uint32_t hex;
    in.OptionalBlanks();
    if (!in.Decimal() || !in.Char(':') || !in.Blanks())
        return false;
    if (!End(in, family, socket.Local, socket.LocalPort) || !in.Blanks() ||
        !End(in, family, socket.Remote, socket.RemotePort) || !in.Blanks())
        return false;
    // States without a table code fail the line for UDP files too.
    if (!in.Hex(2, &socket.State) || !in.Blanks() || TcpStateCode(socket.State) == 0)
        return false;
    // Queues, timer and retransmits, then the user, the timeout and the inode.
    if (!in.Hex(8, &hex) || !in.Char(':') || !in.Hex(8, &hex) || !in.Blanks() || !in.Hex(2, &hex) ||
        !in.Char(':') || !in.Hex(8, &hex) || !in.Blanks() || !in.Hex(8, &hex) || !in.Blanks())
        return false;
    // Uid and inode must fit 32 bits; the timeout between them is only checked to be digits.
    if (!in.Number(&socket.Uid) || !in.Blanks() || !in.Decimal() || !in.Blanks() || !in.Number(&socket.Inode))
        return false;
    // Fields past the inode are allowed after a blank and are not read.
    return in.AtEnd() || in.Blanks();
}

std::optional<MIB_TCPROW> RowOfProcNetSocket(const ProcNetSocket& socket, IpFamily family)
{
    const DWORD state = TcpStateCode(socket.State);
    if (family == IpFamily::Inet) {
        MIB_TCPROW row {};
        row.dwState = state;
        std::memcpy(&row.dwLocalAddr, socket.Local.data(), 4);
        std::memcpy(&row.dwRemoteAddr, socket.Remote.data(), 4);
        row.dwLocalPort = PortField(socket.LocalPort);
        row.dwRemotePort = PortField(socket.RemotePort);
        return row;
    }
    // An IPv6 socket becomes a row only through Ipv4RowOf, which can answer nothing; ParseProcNet
    // skips those sockets.
    Ipv6Row row;
    row.State = state;
    row.LocalAddr = socket.Local;
    row.LocalPort = PortField(socket.LocalPort);
    row.RemoteAddr = socket.Remote;
    row.RemotePort = PortField(socket.RemotePort);
    row.Only = V6Only::Unknown;  // the file has no v6-only flag
    return Ipv4RowOf(row);
}

uint32_t ParseProcNet(std::string_view text, TableKind kind, IpFamily family, std::vector<MIB_TCPROW>& rows)
{
    rows.clear();
    const bool parsed = ForEachProcNetSocket(text, family, [&](const ProcNetSocket& socket) {
        std::optional<MIB_TCPROW> row = RowOfProcNetSocket(socket, family);
        if (!row)
            return;
        // A UDP row is rebuilt with only the local address and port, its state and remote end 0,
        // in MIB_TCPROW's field order.
        if (kind == TableKind::Udp)
            *row = MIB_TCPROW {0, row->dwLocalAddr, row->dwLocalPort, 0, 0};
        rows.push_back(*row);
    });
    if (!parsed) {
        rows.clear();
        return ERROR_INVALID_DATA;
    }
    return NO_ERROR;
}

std::string ProcNetPath(TableKind kind, IpFamily family)
{
    // For example, kind Tcp and family Inet6 with the default root give "/proc/net/tcp6".
    return Root() + (kind == TableKind::Tcp ? "/net/tcp" : "/net/udp") +
        (family == IpFamily::Inet6 ? "6" : "");
}

uint32_t ReadProcNet(TableKind kind, std::vector<MIB_TCPROW>& rows)
{
    rows.clear();
    std::string text;
    // The IPv4 file must be read and parsed; a failure here answers at once.
    if (const int error = posix::ReadWholeFile(ProcNetPath(kind, IpFamily::Inet), text))
        return ResultFromErrno(error);
    if (const uint32_t result = ParseProcNet(text, kind, IpFamily::Inet, rows); result != NO_ERROR)
        return result;
    // The IPv4 rows, then the IPv6 sockets' IPv4 connections; the sort orders the whole row.
    std::vector<MIB_TCPROW> mapped;
    const int error = posix::ReadWholeFile(ProcNetPath(kind, IpFamily::Inet6), text);
    // A missing IPv6 file (ENOENT) leaves the IPv4 rows alone; any other read error empties rows.
    if (error != 0 && error != ENOENT) {
        rows.clear();
        return ResultFromErrno(error);
    }
    if (error == 0) {
        if (const uint32_t result = ParseProcNet(text, kind, IpFamily::Inet6, mapped); result != NO_ERROR) {
            rows.clear();
            return result;
        }
        rows.insert(rows.end(), mapped.begin(), mapped.end());
    }
    // As the kernel's dump: TCP rows in the states the reader lists only.
    if (kind == TableKind::Tcp)
        std::erase_if(rows, [](const MIB_TCPROW& row) { return !IsListedTcpState(row.dwState); });
    return NO_ERROR;
}

void SetProcRoot(std::string root)
{
    Root() = std::move(root);
}

const std::string& ProcRoot()
{
    return Root();
}

}  // namespace sockettables
