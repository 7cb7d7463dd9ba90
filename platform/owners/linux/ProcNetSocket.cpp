#include "platform/owners/linux/ProcNetSocket.h"

#include <charconv>

#include "platform/linux/WholeFile.h"

namespace owners {

namespace {

constexpr unsigned kListenState = 0x0A;

// The next field of a line: the text up to the next blank.
std::string_view NextField(std::string_view& line)
{
    const size_t start = line.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        line = {};
        return {};
    }
    line.remove_prefix(start);
    const size_t end = line.find(' ');
    const std::string_view field = line.substr(0, end);
    line.remove_prefix(end == std::string_view::npos ? line.size() : end);
    return field;
}

template <typename Number> bool ParseNumber(std::string_view text, int base, Number* value)
{
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), *value, base);
    return !text.empty() && error == std::errc {} && stop == text.data() + text.size();
}

// "0100007F:1F90": the address as the kernel stores it, the port in host order.
bool ParseEnd(std::string_view text, uint32_t* address, uint16_t* port)
{
    return text.size() == 13 && text[8] == ':' && ParseNumber(text.substr(0, 8), 16, address) &&
        ParseNumber(text.substr(9), 16, port);
}

}  // namespace

TSocketLookup FindInProcNetTcp(std::string_view text, const TConnectionEnds& ends)
{
    const size_t header = text.find('\n');
    if (header == std::string_view::npos)
        return {};
    text.remove_prefix(header + 1);
    while (!text.empty()) {
        const size_t end = text.find('\n');
        if (end == std::string_view::npos)
            return {};  // a table ends with its line end
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);

        // sl local rem st tx:rx tr:when retrnsmt uid timeout inode ...
        std::string_view fields[10];
        for (std::string_view& field : fields)
            field = NextField(line);
        uint32_t local = 0, remote = 0, uid = 0;
        uint16_t localPort = 0, remotePort = 0;
        unsigned state = 0;
        uint64_t inode = 0;
        if (fields[0].empty() || fields[0].back() != ':' || !ParseEnd(fields[1], &local, &localPort) ||
            !ParseEnd(fields[2], &remote, &remotePort) || !ParseNumber(fields[3], 16, &state) ||
            !ParseNumber(fields[7], 10, &uid) || !ParseNumber(fields[9], 10, &inode))
            return {};
        const bool listening = state == kListenState;
        if (listening != ends.Listening || local != ends.LocalAddress || localPort != ends.LocalPort)
            continue;
        if (!listening && (remote != ends.RemoteAddress || remotePort != ends.RemotePort))
            continue;
        return {TSocketLookup::Found, inode, uid};
    }
    return {TSocketLookup::Missing, 0, 0};
}

TSocketLookup ReadProcNetSocket(const std::string& procRoot, const TConnectionEnds& ends)
{
    std::string text;
    if (posix::ReadWholeFile(procRoot + "/net/tcp", text) != 0)
        return {};
    return FindInProcNetTcp(text, ends);
}

}  // namespace owners
