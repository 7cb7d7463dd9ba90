#pragma once
// The socket calls of a sock_diag dump behind one small interface, so tests can replace
// the kernel with scripted answers and faults.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sys/types.h>

namespace sockettables {

class DiagTransport {
public:
    virtual ~DiagTransport() = default;
    // Opens a NETLINK_SOCK_DIAG socket. 0, or an errno value.
    virtual int Open() = 0;
    // Binds the open socket and sets its port id. 0, or an errno value.
    virtual int Bind(uint32_t* portid) = 0;
    // Bytes sent, or minus an errno value.
    virtual ssize_t Send(const void* data, size_t size) = 0;
    // Bytes of one datagram, or minus an errno value; -EMSGSIZE for a datagram that did
    // not fit the buffer.
    virtual ssize_t Recv(void* buffer, size_t size) = 0;
    virtual void Close() = 0;
};

// A transport over the kernel's sock_diag socket. It serves one dump at a time, so each
// table keeps its own: the two tables may then be read on two threads at once. A receive
// waits at most `timeoutSeconds` for the kernel: a dump that stops without its end must not
// hang the caller.
std::unique_ptr<DiagTransport> MakeKernelTransport(int timeoutSeconds = 5);

// The transport a table's dump uses: `own`, unless a test has put another in place.
DiagTransport& TransportInUse(DiagTransport& own);
// Puts `transport` in place for both tables and the owners' lookup (nullptr: each its own
// again). For tests that call them from one thread.
void SetDiagTransport(DiagTransport* transport);

// Keeps a transport's socket for one dump and closes it on every way out.
class DiagSession final {
public:
    explicit DiagSession(DiagTransport& transport) : transport_(transport) { }
    ~DiagSession() { transport_.Close(); }
    DiagSession(const DiagSession&) = delete;
    DiagSession& operator=(const DiagSession&) = delete;

private:
    DiagTransport& transport_;
};

// Opens and binds the transport's socket, setting `portid`: NO_ERROR, or the failure's result
// code (ResultOfOpen; DiagMissing tells whether sock_diag is missing here). The caller's
// DiagSession closes it.
uint32_t OpenDiag(DiagTransport& transport, uint32_t& portid);

}  // namespace sockettables
