#pragma once
// A sock_diag transport with scripted answers in place of the kernel's socket: each dump
// (each Open) replays the same script, so a fault hits every read until it is lifted.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/sockettables/linux/DiagTransport.h"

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
    // Answers in turn; past the last one Recv fails with EAGAIN, as the socket's receive
    // timeout does when the kernel sends no more.
    std::vector<RecvStep> recv {};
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
    bool open() const { return open_; }

private:
    Script script_;
    bool open_ = false;
    int opens_ = 0;
    uint32_t seq_ = 0;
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
