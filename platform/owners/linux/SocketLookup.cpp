// The exact lookup of sock_diag: a request without the dump flag, naming the socket by its
// four ends, answered by one inet_diag message or by an error (ENOENT: no such socket, or no
// handler for TCP in this kernel). Sent and read with the tables' own sock_diag layer, whose
// rule for "sock_diag is missing" (DiagMissing) sends both to /proc/net.

#include "platform/owners/linux/SocketLookup.h"

#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <span>

#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include "platform/sockettables/ByteOrder.h"
#include "platform/sockettables/kit/ErrnoResults.h"
#include "platform/sockettables/kit/Ipv4Row.h"
#include "platform/sockettables/kit/RowMatch.h"
#include "platform/sockettables/linux/sockdiag/Missing.h"
#include "platform/sockettables/linux/sockdiag/Reply.h"
#include "platform/sockettables/linux/sockdiag/Request.h"
#include "platform/sockettables/linux/sockdiag/Transport.h"

namespace owners {

namespace {

using sockettables::DiagParseResult;
using sockettables::DiagStatus;
using sockettables::IpFamily;

// The window waits for the answer: the kernel answers at once or not at all.
constexpr int kTimeoutSeconds = 1;

// Whether the socket's row (of either family) has the connection's ends and kind.
bool SameConnection(const sockettables::DiagSocket& socket, const TConnectionEnds& ends)
{
    const std::optional<MIB_TCPROW> row = sockettables::RowOfSocket(socket);
    return row && sockettables::IsRowOf(*row, ends);
}

// The connection's ends as the lookup in `family` takes them: IPv6 asks with their mapped form.
sockettables::DiagSocketId IdOf(const TConnectionEnds& ends, IpFamily family)
{
    sockettables::DiagSocketId id;
    if (family == IpFamily::Inet6) {
        id.Local = sockettables::MappedForm(ends.LocalAddress);
        id.Remote = sockettables::MappedForm(ends.RemoteAddress);
    } else {
        std::memcpy(id.Local.data(), &ends.LocalAddress, sizeof ends.LocalAddress);
        std::memcpy(id.Remote.data(), &ends.RemoteAddress, sizeof ends.RemoteAddress);
    }
    id.LocalPort = static_cast<uint16_t>(sockettables::PortField(ends.LocalPort));
    id.RemotePort = static_cast<uint16_t>(sockettables::PortField(ends.RemotePort));
    return id;
}

enum class Answer { Answered, NoSuchSocket, Failed };

// One request and its answer on the open transport: the lookup's one message (or none), or
// a dump's end. NoSuchSocket: the kernel answered ENOENT (or another "not supported" code),
// for a lookup without a socket, or a dump without a handler.
Answer Ask(sockettables::DiagTransport& transport, uint32_t portid, bool dump, const TConnectionEnds& ends,
    IpFamily family, std::optional<TSocketLookup>& found)
{
    sockettables::DiagRequest request;
    const sockettables::DiagSocketId id = IdOf(ends, family);
    // The dump asks for no state at all: the kernel answers at once, with nothing.
    const nlmsghdr* header =
        sockettables::PutDiagRequest(request, static_cast<uint32_t>(time(nullptr)) + (dump ? 1u : 0u), family,
            sockettables::TableKind::Tcp, dump ? 0u : ~0u, dump ? nullptr : &id);
    if (transport.Send(header, header->nlmsg_len) != static_cast<ssize_t>(header->nlmsg_len))
        return Answer::Failed;

    alignas(nlmsghdr) uint8_t buffer[8192];
    for (;;) {
        const ssize_t received = transport.Recv(buffer, sizeof buffer);
        if (received <= 0)
            return Answer::Failed;
        bool answered = false;
        const DiagParseResult result =
            sockettables::WalkDiagReply(std::span<const uint8_t>(buffer, static_cast<size_t>(received)),
                header->nlmsg_seq, portid, SOCK_DIAG_BY_FAMILY, [&](std::span<const uint8_t> payload) {
                    sockettables::DiagSocket socket;
                    if (!sockettables::ReadDiagSocket(payload, socket))
                        return false;
                    answered = true;
                    // The kernel's lookup falls back to a wildcard listener; only the row's own
                    // socket counts.
                    if (SameConnection(socket, ends))
                        found = TSocketLookup {TSocketLookup::Found, socket.Inode, socket.Uid,
                            socket.Family == AF_INET ? IpFamily::Inet : IpFamily::Inet6};
                    return true;
                });
        if (result.status == DiagStatus::Error)
            return sockettables::DiagMissing(
                       sockettables::ResultOfAnswer(result.code, result.kernelError && result.atStart))
                ? Answer::NoSuchSocket
                : Answer::Failed;
        if (result.status == DiagStatus::Done || (!dump && answered))
            return Answer::Answered;  // the dump's end, or the lookup's one answer
    }
}

}  // namespace

TSocketLookup LookUpSocket(const TConnectionEnds& ends, IpFamily family)
{
    const std::unique_ptr<sockettables::DiagTransport> own =
        sockettables::MakeKernelTransport(kTimeoutSeconds);
    sockettables::DiagTransport& transport = sockettables::TransportInUse(*own);
    const sockettables::DiagSession session(transport);
    uint32_t portid = 0;
    if (const uint32_t opened = sockettables::OpenDiag(transport, portid); opened != NO_ERROR)
        return {sockettables::DiagMissing(opened) ? TSocketLookup::NoDiag : TSocketLookup::Failed, 0, 0};
    std::optional<TSocketLookup> found;
    const Answer answer = Ask(transport, portid, false, ends, family, found);
    if (answer == Answer::NoSuchSocket) {
        // The handler's test asks IPv4, which every kernel with the handler has.
        std::optional<TSocketLookup> none;
        const Answer probe = Ask(transport, portid, true, ends, IpFamily::Inet, none);
        if (probe == Answer::NoSuchSocket)
            return {TSocketLookup::NoDiag, 0, 0};
        return {probe == Answer::Answered ? TSocketLookup::Missing : TSocketLookup::Failed, 0, 0};
    }
    if (answer == Answer::Failed)
        return {};
    return found.value_or(TSocketLookup {TSocketLookup::Missing, 0, 0});
}

}  // namespace owners
