#include "tests/faults/ScriptedTransport.h"

#include <cerrno>
#include <cstring>

#include <linux/netlink.h>

namespace faults {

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
    return static_cast<ssize_t>(script_.shortSend ? size / 2 : size);
}

ssize_t ScriptedTransport::Recv(void* buffer, size_t size)
{
    if (next_ >= script_.recv.size())
        return -EAGAIN;
    const RecvStep& step = script_.recv[next_++];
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
