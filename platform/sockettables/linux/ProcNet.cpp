/*
 * Parses the kernel's /proc/net/tcp and /proc/net/udp text into table rows. ParseProcNet requires
 * a header line starting with "sl", then hands each later line to ParseLine, whose LineReader
 * cursor walks the index, local end, remote end and state. The first line that does not match
 * fails the whole text. ReadProcNet reads the file under the root that SetProcRoot replaces,
 * parses it, and drops TCP rows whose state the reader does not list.
 */
#include "platform/sockettables/linux/ProcNet.h"

#include <utility>

#include "platform/linux/WholeFile.h"
#include "platform/sockettables/linux/ResultCodes.h"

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
        // at_ never passes the line's size, so the subtraction cannot wrap; with fewer than
        // `digits` characters left this fails without moving the cursor.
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
            // Each digit shifts in four bits, so eight digits fill the 32-bit value: "00FF" gives
            // 0xFF.
            v = v << 4 | d;
        }
        at_ += digits;
        *value = v;
        return true;
    }

    bool AtEnd() const { return at_ == line_.size(); }

private:
    std::string_view line_;
    size_t at_ = 0;
};

// Port as printed (host order) into a port field (network order in the two low bytes).
uint32_t PortField(uint32_t port)
{
    // Swaps the two low bytes: a printed 0x1F90 becomes 0x901F.
    return (port & 0xFF) << 8 | (port >> 8 & 0xFF);
}

// "  sl: AAAAAAAA:PPPP AAAAAAAA:PPPP SS <more fields>"
bool ParseLine(std::string_view line, TableKind kind, MIB_TCPROW* row)
{
    LineReader in(line);
    uint32_t localAddr, localPort, remoteAddr, remotePort, state;
    in.OptionalBlanks();
    if (!in.Decimal() || !in.Char(':') || !in.Blanks())
        return false;
    // The addresses are the kernel's in-memory u32 printed with %08X: already the value
    // the table stores.
    if (!in.Hex(8, &localAddr) || !in.Char(':') || !in.Hex(4, &localPort) || !in.Blanks())
        return false;
    if (!in.Hex(8, &remoteAddr) || !in.Char(':') || !in.Hex(4, &remotePort) || !in.Blanks())
        return false;
    // The state must be followed by blanks and further fields; a line that ends right after it is
    // rejected.
    if (!in.Hex(2, &state) || !in.Blanks() || in.AtEnd())
        return false;
    // An unknown state rejects the line, and with it the whole text, for UDP files as well.
    const uint32_t code = TcpStateCode(state);
    if (code == 0)
        return false;
    *row = MIB_TCPROW {};
    row->dwLocalAddr = localAddr;
    row->dwLocalPort = PortField(localPort);
    // UDP rows keep only the local end; state and remote end stay 0 from the reset above.
    if (kind == TableKind::Tcp) {
        row->dwState = code;
        row->dwRemoteAddr = remoteAddr;
        row->dwRemotePort = PortField(remotePort);
    }
    return true;
}

std::string& Root()
{
    static std::string root = "/proc";
    return root;
}

}  // namespace

uint32_t ParseProcNet(std::string_view text, TableKind kind, std::vector<MIB_TCPROW>& rows)
{
    rows.clear();
    // Text without a single newline has no header line at all and is invalid.
    const size_t headerEnd = text.find('\n');
    if (headerEnd == std::string_view::npos)
        return ERROR_INVALID_DATA;
    {
        LineReader header(text.substr(0, headerEnd));
        header.OptionalBlanks();
        if (!header.Char('s') || !header.Char('l'))
            return ERROR_INVALID_DATA;
    }
    text.remove_prefix(headerEnd + 1);
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        MIB_TCPROW row;
        // One malformed line empties rows, so the caller never gets a partial table.
        if (!ParseLine(line, kind, &row)) {
            rows.clear();
            return ERROR_INVALID_DATA;
        }
        rows.push_back(row);
        // A last line without a newline takes the rest of the text; a trailing newline leaves the
        // text empty and ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return NO_ERROR;
}

uint32_t ReadProcNet(TableKind kind, std::vector<MIB_TCPROW>& rows)
{
    rows.clear();
    std::string text;
    if (const int error =
            posix::ReadWholeFile(Root() + (kind == TableKind::Tcp ? "/net/tcp" : "/net/udp"), text))
        return ResultFromErrno(error);
    // A parse failure still runs through the filter below, on empty rows, and its code is
    // returned.
    const uint32_t result = ParseProcNet(text, kind, rows);
    // As the kernel's dump: TCP rows in the states the reader lists only.
    if (kind == TableKind::Tcp)
        std::erase_if(rows, [](const MIB_TCPROW& row) { return !IsListedTcpState(row.dwState); });
    return result;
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
