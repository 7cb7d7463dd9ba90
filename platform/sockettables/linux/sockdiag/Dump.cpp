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

// One dump of `family` on the open socket, its rows appended.
uint32_t DumpFamily(
    DiagTransport& transport, uint32_t portid, TableKind kind, IpFamily family, std::vector<MIB_TCPROW>& rows)
{
    // TCP: the kernel sends only the states the reader lists, so a table full of TIME_WAIT
    // costs what its listed rows cost. UDP: every socket.
    DiagRequest request;
    nlmsghdr* header = PutDiagRequest(
        request, NextSequence(), family, kind, kind == TableKind::Tcp ? kListedKernelTcpStates : ~0u);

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
            header->nlmsg_seq, portid, kind, family, rows);
        if (result.status == DiagStatus::Done)
            return NO_ERROR;
        if (result.status == DiagStatus::Error)
            return result.code;
    }
}

// The IPv4 sockets, then the IPv6 sockets' IPv4 connections, over one socket. The IPv4 rows
// come first, so a stable sort keeps an IPv4 row before a mapped one with the same ends.
uint32_t Dump(DiagTransport& transport, TableKind kind, std::vector<MIB_TCPROW>& rows)
{
    if (const int error = transport.Open())
        return ResultFromErrno(error);
    DiagSession session(transport);
    uint32_t portid = 0;
    if (const int error = transport.Bind(&portid))
        return ResultFromErrno(error);
    if (const uint32_t result = DumpFamily(transport, portid, kind, IpFamily::Inet, rows); result != NO_ERROR)
        return result;
    const size_t ipv4Rows = rows.size();
    const uint32_t result = DumpFamily(transport, portid, kind, IpFamily::Inet6, rows);
    // A kernel without IPv6 has no handler for its family (ENOENT): the IPv4 rows are the table.
    if (IsUnsupported(result)) {
        rows.resize(ipv4Rows);
        return NO_ERROR;
    }
    return result;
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
