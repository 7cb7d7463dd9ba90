/*
 * Builds netlink sock_diag reply datagrams for tests, one message after another in bytes_. Each
 * builder appends through Message, which writes an nlmsghdr with the current seq_ and portid_,
 * then the payload, padded to NLMSG_ALIGN. Socket and Socket6 write inet_diag_msg records with the
 * type chosen by Records. Done and Error append the closing messages, Foreign changes the ids for
 * the messages that follow, and Truncate cuts bytes off the end. Each returns *this so calls
 * chain.
 */
#include "tests/support/DiagReplies.h"

#include <cstring>

#include <arpa/inet.h>
#include <linux/inet_diag.h>
#include <linux/sock_diag.h>
#include <sys/socket.h>

namespace testsupport {

Reply::Reply(uint32_t seq, uint32_t portid) : seq_(seq), portid_(portid), recordType_(SOCK_DIAG_BY_FAMILY)
{
}

Reply& Reply::Records(uint16_t type)
{
    recordType_ = type;
    return *this;
}

void Reply::Message(uint16_t type, const void* payload, size_t size, uint16_t flags)
{
    nlmsghdr h {};
    // nlmsg_len counts the header and the unpadded payload; a 5-byte payload gives 16 + 5 = 21,
    // and the buffer grows by the aligned 24.
    h.nlmsg_len = static_cast<uint32_t>(NLMSG_HDRLEN + size);
    h.nlmsg_type = type;
    h.nlmsg_flags = flags;
    h.nlmsg_seq = seq_;
    h.nlmsg_pid = portid_;
    const size_t at = bytes_.size();
    // resize zero-fills both the padding and any header bytes that memcpy leaves unwritten.
    bytes_.resize(at + NLMSG_ALIGN(h.nlmsg_len));
    std::memcpy(bytes_.data() + at, &h, sizeof h);
    // With a size of 0 the payload pointer is never read, so it may be null.
    if (size != 0)
        std::memcpy(bytes_.data() + at + NLMSG_HDRLEN, payload, size);
}

Reply& Reply::Socket(
    uint8_t state, const char* src, uint16_t sport, const char* dst, uint16_t dport, uint16_t flags)
{
    inet_diag_msg m {};
    m.idiag_family = AF_INET;
    m.idiag_state = state;
    // An IPv4 address takes only the first 32-bit word of idiag_src.
    inet_pton(AF_INET, src, &m.id.idiag_src[0]);
    inet_pton(AF_INET, dst, &m.id.idiag_dst[0]);
    m.id.idiag_sport = htons(sport);
    m.id.idiag_dport = htons(dport);
    Message(recordType_, &m, sizeof m, flags);
    return *this;
}

Reply& Reply::Socket6(uint8_t state, const char* src, uint16_t sport, const char* dst, uint16_t dport,
    int v6Only, uint16_t flags)
{
    inet_diag_msg m {};
    m.idiag_family = AF_INET6;
    m.idiag_state = state;
    inet_pton(AF_INET6, src, m.id.idiag_src);
    inet_pton(AF_INET6, dst, m.id.idiag_dst);
    m.id.idiag_sport = htons(sport);
    m.id.idiag_dport = htons(dport);
    std::vector<uint8_t> payload(sizeof m);
    std::memcpy(payload.data(), &m, sizeof m);
    auto attribute = [&](uint16_t type, uint8_t value) {
        // The attribute length counts the 4-byte header plus one value byte (5), and the padding
        // brings each attribute to NLA_ALIGN(5) = 8 bytes, zeroed by resize.
        const nlattr header {static_cast<uint16_t>(NLA_HDRLEN + 1), type};
        const size_t at = payload.size();
        payload.resize(at + NLA_ALIGN(NLA_HDRLEN + 1));
        std::memcpy(payload.data() + at, &header, sizeof header);
        payload[at + NLA_HDRLEN] = value;
    };
    attribute(INET_DIAG_SHUTDOWN, 0);
    // A negative v6Only leaves the attribute out.
    if (v6Only >= 0)
        attribute(INET_DIAG_SKV6ONLY, static_cast<uint8_t>(v6Only));
    Message(recordType_, payload.data(), payload.size(), flags);
    return *this;
}

Reply& Reply::Done(int error, uint16_t flags)
{
    Message(NLMSG_DONE, &error, sizeof error, flags);
    return *this;
}

Reply& Reply::Error(int error)
{
    nlmsgerr e {};
    e.error = error;
    Message(NLMSG_ERROR, &e, sizeof e, 0);
    return *this;
}

Reply& Reply::Foreign(uint32_t seq, uint32_t portid)
{
    seq_ = seq;
    portid_ = portid;
    return *this;
}

Reply& Reply::Truncate(size_t bytes)
{
    // Cutting more bytes than are present empties the buffer instead of wrapping: 88 bytes cut by
    // 100 leaves 0.
    bytes_.resize(bytes_.size() > bytes ? bytes_.size() - bytes : 0);
    return *this;
}

}  // namespace testsupport
