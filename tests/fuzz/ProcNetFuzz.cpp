// Fuzz target: arbitrary bytes as a /proc/net/tcp, udp, tcp6 or udp6 file, read as each.

#include <string_view>
#include <utility>
#include <vector>

#include "platform/sockettables/kit/RowOrder.h"
#include "platform/sockettables/linux/procnet/ProcNet.h"
#include "tests/fuzz/FuzzInput.h"

namespace {

using sockettables::IpFamily;
using sockettables::TableKind;

// Lines behind the header line: a final line break ends the last line, it opens none.
size_t RowLines(std::string_view text)
{
    const size_t headerEnd = text.find('\n');
    if (headerEnd == std::string_view::npos)
        return 0;
    text.remove_prefix(headerEnd + 1);
    size_t lines = 0;
    while (!text.empty()) {
        ++lines;
        const size_t end = text.find('\n');
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const auto& [kind, family] :
        {std::pair {TableKind::Tcp, IpFamily::Inet}, std::pair {TableKind::Udp, IpFamily::Inet},
            std::pair {TableKind::Tcp, IpFamily::Inet6}, std::pair {TableKind::Udp, IpFamily::Inet6}}) {
        std::vector<MIB_TCPROW> rows {MIB_TCPROW {}};  // left over from an earlier read
        const uint32_t result = sockettables::ParseProcNet(text, kind, family, rows);
        if (result != NO_ERROR) {
            // A malformed file is no table at all, never a part of one.
            FUZZ_CHECK(result == ERROR_INVALID_DATA && rows.empty());
            continue;
        }
        // One row per line of IPv4 sockets, each line whole; IPv6 sockets give at most one.
        if (family == IpFamily::Inet)
            FUZZ_CHECK(rows.size() == RowLines(text));
        else
            FUZZ_CHECK(rows.size() <= RowLines(text));
        for (const MIB_TCPROW& row : rows) {
            FUZZ_CHECK(row.dwLocalPort <= 0xFFFF && row.dwRemotePort <= 0xFFFF);
            if (kind == TableKind::Tcp)
                FUZZ_CHECK(row.dwState >= MIB_TCP_STATE_CLOSED && row.dwState <= MIB_TCP_STATE_DELETE_TCB);
            else
                FUZZ_CHECK(row.dwState == 0 && row.dwRemoteAddr == 0 && row.dwRemotePort == 0);
        }
        sockettables::SortScratch scratch;
        sockettables::SortRows(rows, scratch);
    }
    return 0;
}
