#pragma once
// A sock_diag transport with scripted answers in place of the kernel's socket: each table
// read (each Open) replays the same script, so a fault hits every read until it is lifted.
// A TCP read asks for both families in one request, a UDP read (and a TCP read whose one
// request is refused) dumps the IPv4 sockets, then the IPv6 sockets: each request starts its
// own answers.

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "platform/sockettables/linux/sockdiag/Transport.h"

namespace faults {

// The bytes of one reply datagram, made for the request's sequence number and port id.
using DatagramMaker = std::function<std::vector<uint8_t>(uint32_t seq, uint32_t portid)>;

// One answer of Recv: a datagram, or an errno value (0: the socket reports its end).
struct RecvStep {
    DatagramMaker datagram;
    int error = 0;
};

struct Script {
    int openError = 0;
    int bindError = 0;
    int sendError = 0;
    bool shortSend = false;
    // Answers to the IPv4 dump in turn; past the last one Recv fails with EAGAIN, as the
    // socket's receive timeout does when the kernel sends no more.
    std::vector<RecvStep> recv {};
    // Answers to the IPv6 dump likewise; unset, an empty dump (a machine without IPv6
    // sockets).
    std::optional<std::vector<RecvStep>> recv6 {};
    // Answers to the TCP dump of both families in one request (TCPDIAG_GETSOCK), their socket
    // records given that request's type as the kernel does; unset, the kernel refuses that
    // request (NLMSG_ERROR EINVAL) and the table falls back to the two dumps.
    std::optional<std::vector<RecvStep>> recvBoth {};
};

class ScriptedTransport final : public sockettables::DiagTransport {
public:
    static constexpr uint32_t kPortId = 4711;

    explicit ScriptedTransport(Script script) : script_(std::move(script)) { }

    int Open() override;
    int Bind(uint32_t* portid) override;
    ssize_t Send(const void* data, size_t size) override;
    ssize_t Recv(void* buffer, size_t size) override;
    void Close() override { open_ = false; }

    int opens() const { return opens_; }
    // Requests sent, of every kind; those for both families in one.
    int requests() const { return requests_; }
    int bothFamilyRequests() const { return bothFamilyRequests_; }
    bool open() const { return open_; }

private:
    Script script_;
    bool open_ = false;
    int opens_ = 0;
    int requests_ = 0;
    int bothFamilyRequests_ = 0;
    uint32_t seq_ = 0;
    static const std::vector<RecvStep> emptyDump_;
    static const std::vector<RecvStep> refused_;
    const std::vector<RecvStep>* steps_ = nullptr;  // the answers of the request sent last
    bool retype_ = false;  // its records carry the type of the dump of both families
    size_t next_ = 0;
};

// Puts a transport in place for one scope, the kernel's again at its end.
class TransportInPlace final {
public:
    explicit TransportInPlace(sockettables::DiagTransport& transport)
    {
        sockettables::SetDiagTransport(&transport);
    }
    ~TransportInPlace() { sockettables::SetDiagTransport(nullptr); }
    TransportInPlace(const TransportInPlace&) = delete;
    TransportInPlace& operator=(const TransportInPlace&) = delete;
};

}  // namespace faults
