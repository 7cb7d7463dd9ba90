#pragma once
// The socket calls of a sock_diag dump behind one small interface, so tests can replace
// the kernel with scripted answers and faults.

#include <cstddef>
#include <cstdint>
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

// The transport the dump uses: the kernel's, unless a test has put another in place.
DiagTransport& CurrentDiagTransport();
// Puts `transport` in place (nullptr: the kernel's again). For tests.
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

}  // namespace sockettables
