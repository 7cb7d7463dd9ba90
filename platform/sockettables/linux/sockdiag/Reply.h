#pragma once
// The reply of a sock_diag dump, one datagram at a time: a pure function over bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>

#include "platform/sockettables/SocketTables.h"
#include "platform/sockettables/kit/ErrnoResults.h"
#include "platform/sockettables/kit/IpFamily.h"
#include "platform/sockettables/kit/Ipv4Row.h"
#include "platform/sockettables/kit/TableLayout.h"
#include "platform/sockettables/linux/TcpStates.h"
#include "platform/sockettables/linux/sockdiag/Request.h"

namespace sockettables {

enum class DiagStatus { More, Done, Error };

struct DiagParseResult {
    DiagStatus status;
    uint32_t code;  // the result code when status is Error, else NO_ERROR
    // The failure is the kernel's error reply (NLMSG_ERROR, or the dump's end carrying an
    // error), not a message found wrong; `atStart`: the datagram's first message, so that the
    // caller can tell a request's first answer from one after sockets.
    bool kernelError = false;
    bool atStart = false;
};

// Appends the rows of one datagram of the dump of `families` answering request `seq` on socket
// `portid`. More: the dump goes on in the next datagram. Done: the dump ended well. Error:
// the dump failed (kernel error, interrupted dump, malformed or foreign message, a socket of
// another family than the dump's, a record of another request's type); rows appended so far
// must be dropped by the caller. In a dump of both families each record's own family decides
// how it is read. TCP rows in states without a table code, and IPv6 sockets without an IPv4
// row, are skipped.
DiagParseResult ParseDiagReply(std::span<const uint8_t> datagram, uint32_t seq, uint32_t portid,
    TableKind kind, DumpFamilies families, std::vector<MIB_TCPROW>& rows);

// Walks one datagram of the reply to request `seq` on socket `portid`, calling
// `onSocket(std::span<const uint8_t> payload)` for each socket message, of type `recordType`
// (SocketRecordType: the request's own), its payload at least an inet_diag_msg; `onSocket`
// answers false for a message it finds malformed. More, Done or Error as ParseDiagReply.
template <typename OnSocket>
DiagParseResult WalkDiagReply(std::span<const uint8_t> datagram, uint32_t seq, uint32_t portid,
    uint16_t recordType, OnSocket&& onSocket);

// One socket of a sock_diag reply, as the tables and the owners' lookup read it.
struct DiagSocket {
    uint8_t Family = 0;  // AF_INET or AF_INET6
    uint8_t State = 0;  // the kernel's TCP state
    std::array<uint8_t, 16> Local {};  // network order; an IPv4 address fills the first 4 bytes
    std::array<uint8_t, 16> Remote {};
    uint16_t LocalPort = 0;  // network order
    uint16_t RemotePort = 0;
    uint32_t Uid = 0;
    uint32_t Inode = 0;
    V6Only Only = V6Only::Unknown;  // IPv6 sockets: INET_DIAG_SKV6ONLY, where the kernel sends it
};

// Reads the payload of one SOCK_DIAG_BY_FAMILY message, its attributes walked for the
// v6-only flag; false when it is not one the kernel writes.
bool ReadDiagSocket(std::span<const uint8_t> payload, DiagSocket& socket);

// The table row of a socket of either family with its kernel state mapped to the table's
// code (0: a state the table has no code for), or nothing for an IPv6 socket without an
// IPv4 connection.
std::optional<MIB_TCPROW> RowOfSocket(const DiagSocket& socket);

namespace diagreply {

// Headers are copied out rather than cast in place: the bytes need not be aligned.
template <typename T> T Load(const uint8_t* at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

}  // namespace diagreply

template <typename OnSocket>
DiagParseResult WalkDiagReply(std::span<const uint8_t> datagram, uint32_t seq, uint32_t portid,
    uint16_t recordType, OnSocket&& onSocket)
{
    using diagreply::Load;
    DiagParseResult result {DiagStatus::More, NO_ERROR, false, false};
    size_t offset = 0;
    auto failed = [&result](uint32_t code) {
        result.status = DiagStatus::Error;
        result.code = code;
        return result;
    };
    auto kernelError = [&](int error) {
        result.kernelError = true;
        result.atStart = offset == 0;
        return failed(ResultFromErrno(error));
    };
    while (offset < datagram.size()) {
        const size_t left = datagram.size() - offset;
        if (left < sizeof(nlmsghdr))
            return failed(ERROR_INVALID_DATA);
        const uint8_t* at = datagram.data() + offset;
        const auto header = Load<nlmsghdr>(at);
        if (header.nlmsg_len < sizeof(nlmsghdr) || header.nlmsg_len > left)
            return failed(ERROR_INVALID_DATA);
        if (header.nlmsg_seq != seq || header.nlmsg_pid != portid)
            return failed(ERROR_INVALID_DATA);
        if (header.nlmsg_flags & NLM_F_DUMP_INTR)
            return failed(ERROR_INVALID_DATA);  // the table changed under the dump

        const uint8_t* payload = at + NLMSG_HDRLEN;
        const size_t payloadSize = header.nlmsg_len - NLMSG_HDRLEN;

        if (header.nlmsg_type == recordType) {
            if (payloadSize < sizeof(inet_diag_msg) ||
                !onSocket(std::span<const uint8_t>(payload, payloadSize)))
                return failed(ERROR_INVALID_DATA);
        } else if (header.nlmsg_type == NLMSG_DONE) {
            // The kernel puts the dump's own error, if any, after the header.
            if (payloadSize >= sizeof(int)) {
                const int error = Load<int>(payload);
                if (error < 0)
                    return kernelError(-error);
            }
            result.status = DiagStatus::Done;
            return result;
        } else if (header.nlmsg_type == NLMSG_ERROR) {
            if (payloadSize < sizeof(int))
                return failed(ERROR_INVALID_DATA);
            const int error = Load<int>(payload);
            return error < 0 ? kernelError(-error) : failed(ERROR_INVALID_DATA);
        } else if (header.nlmsg_type != NLMSG_NOOP) {
            return failed(ERROR_INVALID_DATA);  // a record of another request's type, or no record
        }
        offset += NLMSG_ALIGN(header.nlmsg_len);
    }
    return result;
}

}  // namespace sockettables
