/*
 * Replays a Script in place of the kernel's sock_diag socket. Send reads the request header and
 * chooses which answer list the following Recv calls walk; Recv hands those answers out one per
 * call. Send keeps the sequence number so that each datagram is built to match it. A request for
 * both families gets its records retyped. Open and Bind report failures as positive errno values,
 * while Send and Recv report them as negative ones.
 */
#include "tests/faults/ScriptedTransport.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <sys/socket.h>

#include "tests/support/DiagReplies.h"

namespace faults {
namespace {

// The socket records of a datagram as the kernel answers the dump of both families: with that
// request's type. The walk stops at the first message cut short.
void Retype(std::vector<uint8_t>& datagram)
{
    size_t at = 0;
    // The loop stops when fewer than a header's bytes remain. The length check stops at a message
    // cut short, as Truncate makes.
    while (datagram.size() - at >= sizeof(nlmsghdr)) {
        nlmsghdr header;
        std::memcpy(&header, datagram.data() + at, sizeof header);
        if (header.nlmsg_len < sizeof header || header.nlmsg_len > datagram.size() - at)
            return;
        if (header.nlmsg_type == SOCK_DIAG_BY_FAMILY) {
            header.nlmsg_type = TCPDIAG_GETSOCK;
            std::memcpy(datagram.data() + at, &header, sizeof header);
        }
        // Clamped so that at never passes size, which keeps size - at from wrapping.
        at += std::min<size_t>(NLMSG_ALIGN(header.nlmsg_len), datagram.size() - at);
    }
}

}  // namespace

const std::vector<RecvStep> ScriptedTransport::emptyDump_ {
    {[](uint32_t seq, uint32_t portid) { return testsupport::Reply(seq, portid).Done().bytes(); }}};

const std::vector<RecvStep> ScriptedTransport::refused_ {
    {[](uint32_t seq, uint32_t portid) { return testsupport::Reply(seq, portid).Error(-EINVAL).bytes(); }}};

int ScriptedTransport::Open()
{
    ++opens_;
    next_ = 0;
    if (script_.openError != 0)
        return script_.openError;
    open_ = true;
    return 0;
}

int ScriptedTransport::Bind(uint32_t* portid)
{
    if (script_.bindError != 0)
        return script_.bindError;
    *portid = kPortId;
    return 0;
}

ssize_t ScriptedTransport::Send(const void* data, size_t size)
{
    if (script_.sendError != 0)
        return -script_.sendError;
    nlmsghdr header;
    std::memcpy(&header, data, sizeof header);
    // Replies are built with this number, so they answer the request sent last.
    seq_ = header.nlmsg_seq;
    ++requests_;
    if (header.nlmsg_type == TCPDIAG_GETSOCK) {
        ++bothFamilyRequests_;
        steps_ = script_.recvBoth ? &*script_.recvBoth : &refused_;
        retype_ = true;
        next_ = 0;
        return static_cast<ssize_t>(script_.shortSend ? size / 2 : size);
    }
    // The request's family is the first byte after the header.
    const bool ipv6 = size > NLMSG_HDRLEN && static_cast<const uint8_t*>(data)[NLMSG_HDRLEN] == AF_INET6;
    steps_ = !ipv6 ? &script_.recv : script_.recv6 ? &*script_.recv6 : &emptyDump_;
    retype_ = false;
    next_ = 0;
    return static_cast<ssize_t>(script_.shortSend ? size / 2 : size);
}

ssize_t ScriptedTransport::Recv(void* buffer, size_t size)
{
    // Past the last answer Recv fails with EAGAIN, like a receive timeout. A step is used up even
    // when it fails below.
    if (steps_ == nullptr || next_ >= steps_->size())
        return -EAGAIN;
    const RecvStep& step = (*steps_)[next_++];
    if (!step.datagram)
        return -step.error;
    std::vector<uint8_t> bytes = step.datagram(seq_, kPortId);
    if (retype_)
        Retype(bytes);
    // A datagram too big for the caller's buffer is dropped with EMSGSIZE.
    if (bytes.size() > size)
        return -EMSGSIZE;
    if (!bytes.empty())
        std::memcpy(buffer, bytes.data(), bytes.size());
    return static_cast<ssize_t>(bytes.size());
}

}  // namespace faults
