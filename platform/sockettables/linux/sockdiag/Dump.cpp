#include "platform/sockettables/linux/sockdiag/Dump.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <span>

#include <libmnl/libmnl.h>
#include <linux/inet_diag.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "platform/sockettables/kit/ErrnoResults.h"
#include "platform/sockettables/linux/sockdiag/Missing.h"
#include "platform/sockettables/linux/sockdiag/Reply.h"
#include "platform/sockettables/linux/sockdiag/Request.h"

namespace sockettables {
namespace {

// Big enough for the kernel's largest dump datagrams (it fills up to 32 KiB per skb).
constexpr size_t kReceiveBytes = 64 * 1024;

struct ReceiveBuffer {
    alignas(nlmsghdr) uint8_t bytes[kReceiveBytes];
};

uint32_t NextSequence()
{
    static std::atomic<uint32_t> seq {0};
    return seq.fetch_add(1, std::memory_order_relaxed) + 1;
}

// One dump of `families` on the open socket, its rows appended. `refused`: the kernel answered
// the request with an error before any socket record.
uint32_t DumpOnce(DiagTransport& transport, uint32_t portid, TableKind kind, DumpFamilies families,
    std::vector<MIB_TCPROW>& rows, bool& refused)
{
    refused = false;
    bool answered = false;  // a datagram came before
    // TCP: the kernel sends only the states the reader lists, so a table full of TIME_WAIT
    // costs what its listed rows cost. UDP: every socket.
    DiagRequest request;
    nlmsghdr* header = families == DumpFamilies::Both
        ? PutBothFamiliesTcpDump(request, NextSequence(), kListedKernelTcpStates)
        : PutDiagRequest(request, NextSequence(),
              families == DumpFamilies::Inet ? IpFamily::Inet : IpFamily::Inet6, kind,
              kind == TableKind::Tcp ? kListedKernelTcpStates : ~0u);

    const ssize_t sent = transport.Send(header, header->nlmsg_len);
    if (sent < 0)
        return ResultFromErrno(static_cast<int>(-sent));
    if (static_cast<size_t>(sent) != header->nlmsg_len)
        return ERROR_INVALID_DATA;

    // One buffer per thread, kept: 64 KiB is too much for the stack of a window thread
    // and too costly to allocate per refresh.
    thread_local auto buffer = std::make_unique<ReceiveBuffer>();
    for (;;) {
        const ssize_t got = transport.Recv(buffer->bytes, sizeof buffer->bytes);
        if (got < 0)
            return ResultFromErrno(static_cast<int>(-got));
        if (got == 0)
            return ERROR_INVALID_DATA;  // the socket ended before the dump did
        const auto result = ParseDiagReply(std::span<const uint8_t>(buffer->bytes, static_cast<size_t>(got)),
            header->nlmsg_seq, portid, kind, families, rows);
        if (result.status == DiagStatus::Done)
            return NO_ERROR;
        if (result.status == DiagStatus::Error) {
            refused = result.kernelError && result.atStart && !answered;
            return ResultOfAnswer(result.code, refused);
        }
        answered = true;
    }
}

// The IPv4 sockets, then the IPv6 sockets' IPv4 connections: two dumps, each a walk of the
// kernel's whole hash.
uint32_t DumpEachFamily(
    DiagTransport& transport, uint32_t portid, TableKind kind, std::vector<MIB_TCPROW>& rows)
{
    bool refused = false;
    if (const uint32_t result = DumpOnce(transport, portid, kind, DumpFamilies::Inet, rows, refused);
        result != NO_ERROR)
        return result;
    const size_t ipv4Rows = rows.size();
    const uint32_t result = DumpOnce(transport, portid, kind, DumpFamilies::Inet6, rows, refused);
    // A kernel without IPv6 has no handler for its family (ENOENT), which it answers at once:
    // the IPv4 rows are the table. "Unsupported" after IPv6 sockets is a failed dump.
    if (refused && DiagMissing(result)) {
        rows.resize(ipv4Rows);
        return NO_ERROR;
    }
    return result;
}

// TCP: both families in one request, one walk of the kernel's hash; a kernel that refuses that
// request with an error of any kind gets the two dumps. UDP, which that request does not serve:
// the two dumps. The rows come in the kernel's order; the sort orders the whole row.
uint32_t Dump(DiagTransport& transport, TableKind kind, std::vector<MIB_TCPROW>& rows)
{
    DiagSession session(transport);
    uint32_t portid = 0;
    if (const uint32_t result = OpenDiag(transport, portid); result != NO_ERROR)
        return result;
    if (kind == TableKind::Tcp) {
        bool refused = false;
        const uint32_t result = DumpOnce(transport, portid, kind, DumpFamilies::Both, rows, refused);
        if (!refused)
            return result;
    }
    return DumpEachFamily(transport, portid, kind, rows);
}

}  // namespace

uint32_t DumpInetTable(DiagTransport& transport, TableKind kind, std::vector<MIB_TCPROW>& rows)
{
    rows.clear();
    const uint32_t result = Dump(transport, kind, rows);
    if (result != NO_ERROR)
        rows.clear();
    return result;
}

}  // namespace sockettables
