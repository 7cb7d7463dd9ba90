#include "tests/faults/ScriptedTransport.h"

#include <cerrno>
#include <cstring>

#include <linux/netlink.h>
#include <sys/socket.h>

#include "tests/support/DiagReplies.h"

namespace faults {

const std::vector<RecvStep> ScriptedTransport::emptyDump_ {
    {[](uint32_t seq, uint32_t portid) { return testsupport::Reply(seq, portid).Done().bytes(); }}};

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
    seq_ = header.nlmsg_seq;
    ++requests_;
    // The request's family is the first byte after the header.
    const bool ipv6 = size > NLMSG_HDRLEN && static_cast<const uint8_t*>(data)[NLMSG_HDRLEN] == AF_INET6;
    steps_ = !ipv6 ? &script_.recv : script_.recv6 ? &*script_.recv6 : &emptyDump_;
    next_ = 0;
    return static_cast<ssize_t>(script_.shortSend ? size / 2 : size);
}

ssize_t ScriptedTransport::Recv(void* buffer, size_t size)
{
    if (steps_ == nullptr || next_ >= steps_->size())
        return -EAGAIN;
    const RecvStep& step = (*steps_)[next_++];
    if (!step.datagram)
        return -step.error;
    const std::vector<uint8_t> bytes = step.datagram(seq_, kPortId);
    if (bytes.size() > size)
        return -EMSGSIZE;
    if (!bytes.empty())
        std::memcpy(buffer, bytes.data(), bytes.size());
    return static_cast<ssize_t>(bytes.size());
}

}  // namespace faults
