#pragma once
// sock_diag reply datagrams built message by message, as the kernel lays them out.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <linux/netlink.h>

namespace testsupport {

class Reply final {
public:
    Reply(uint32_t seq, uint32_t portid);

    // The message type of the socket records that follow: SOCK_DIAG_BY_FAMILY unless set; the
    // kernel gives them its request's type (TCPDIAG_GETSOCK for the dump of both families).
    Reply& Records(uint16_t type);
    // One socket; `state` is the kernel's TCP state (10 listen, 1 established).
    Reply& Socket(uint8_t state, const char* src, uint16_t sport, const char* dst, uint16_t dport,
        uint16_t flags = NLM_F_MULTI);
    // One IPv6 socket, with its attributes as the kernel sends them: the shutdown byte, and
    // the v6-only flag when `v6Only` is 0 or 1 (-1: none, as for a connected socket).
    Reply& Socket6(uint8_t state, const char* src, uint16_t sport, const char* dst, uint16_t dport,
        int v6Only = -1, uint16_t flags = NLM_F_MULTI);
    Reply& Done(int error = 0, uint16_t flags = NLM_F_MULTI);
    Reply& Error(int error);
    // The message that follows carries another sequence number or port id.
    Reply& Foreign(uint32_t seq, uint32_t portid);
    // Cuts the datagram `bytes` short of its end.
    Reply& Truncate(size_t bytes);
    // Any message, with the current sequence number and port id.
    void Message(uint16_t type, const void* payload, size_t size, uint16_t flags = NLM_F_MULTI);

    const std::vector<uint8_t>& bytes() const { return bytes_; }
    std::vector<uint8_t>& bytes() { return bytes_; }

private:
    uint32_t seq_;
    uint32_t portid_;
    uint16_t recordType_;
    std::vector<uint8_t> bytes_;
};

}  // namespace testsupport
