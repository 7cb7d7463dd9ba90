#pragma once
#include "platform/sockettables/linux/sockdiag/Missing.h"
// The socket calls of a sock_diag dump behind one small interface, so tests can replace
#include "platform/sockettables/linux/sockdiag/Missing.h"
// the kernel with scripted answers and faults.
#include "platform/sockettables/linux/sockdiag/Missing.h"

#include "platform/sockettables/linux/sockdiag/Missing.h"
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sys/types.h>

#include "platform/sockettables/linux/sockdiag/Missing.h"
namespace sockettables {
#include "platform/sockettables/linux/sockdiag/Missing.h"

#include "platform/sockettables/linux/sockdiag/Missing.h"
class DiagTransport {
#include "platform/sockettables/linux/sockdiag/Missing.h"
public:
#include "platform/sockettables/linux/sockdiag/Missing.h"
    virtual ~DiagTransport() = default;
#include "platform/sockettables/linux/sockdiag/Missing.h"
    // Opens a NETLINK_SOCK_DIAG socket. 0, or an errno value.
#include "platform/sockettables/linux/sockdiag/Missing.h"
    virtual int Open() = 0;
#include "platform/sockettables/linux/sockdiag/Missing.h"
    // Binds the open socket and sets its port id. 0, or an errno value.
#include "platform/sockettables/linux/sockdiag/Missing.h"
    virtual int Bind(uint32_t* portid) = 0;
#include "platform/sockettables/linux/sockdiag/Missing.h"
    // Bytes sent, or minus an errno value.
#include "platform/sockettables/linux/sockdiag/Missing.h"
    virtual ssize_t Send(const void* data, size_t size) = 0;
#include "platform/sockettables/linux/sockdiag/Missing.h"
    // Bytes of one datagram, or minus an errno value; -EMSGSIZE for a datagram that did
#include "platform/sockettables/linux/sockdiag/Missing.h"
    // not fit the buffer.
#include "platform/sockettables/linux/sockdiag/Missing.h"
    virtual ssize_t Recv(void* buffer, size_t size) = 0;
#include "platform/sockettables/linux/sockdiag/Missing.h"
    virtual void Close() = 0;
#include "platform/sockettables/linux/sockdiag/Missing.h"
};
#include "platform/sockettables/linux/sockdiag/Missing.h"

#include "platform/sockettables/linux/sockdiag/Missing.h"
// A transport over the kernel's sock_diag socket. It serves one dump at a time, so each
#include "platform/sockettables/linux/sockdiag/Missing.h"
// table keeps its own: the two tables may then be read on two threads at once. A receive
#include "platform/sockettables/linux/sockdiag/Missing.h"
// waits at most `timeoutSeconds` for the kernel: a dump that stops without its end must not
#include "platform/sockettables/linux/sockdiag/Missing.h"
// hang the caller.
#include "platform/sockettables/linux/sockdiag/Missing.h"
std::unique_ptr<DiagTransport> MakeKernelTransport(int timeoutSeconds = 5);
#include "platform/sockettables/linux/sockdiag/Missing.h"

#include "platform/sockettables/linux/sockdiag/Missing.h"
// The transport a table's dump uses: `own`, unless a test has put another in place.
#include "platform/sockettables/linux/sockdiag/Missing.h"
DiagTransport& TransportInUse(DiagTransport& own);
#include "platform/sockettables/linux/sockdiag/Missing.h"
// Puts `transport` in place for both tables and the owners' lookup (nullptr: each its own
#include "platform/sockettables/linux/sockdiag/Missing.h"
// again). For tests that call them from one thread.
#include "platform/sockettables/linux/sockdiag/Missing.h"
void SetDiagTransport(DiagTransport* transport);
#include "platform/sockettables/linux/sockdiag/Missing.h"

#include "platform/sockettables/linux/sockdiag/Missing.h"
// Keeps a transport's socket for one dump and closes it on every way out.
#include "platform/sockettables/linux/sockdiag/Missing.h"
class DiagSession final {
#include "platform/sockettables/linux/sockdiag/Missing.h"
public:
#include "platform/sockettables/linux/sockdiag/Missing.h"
    explicit DiagSession(DiagTransport& transport) : transport_(transport)
    {
    }
#include "platform/sockettables/linux/sockdiag/Missing.h"
    ~DiagSession()
    {
        transport_.Close();
    }
#include "platform/sockettables/linux/sockdiag/Missing.h"
    DiagSession(const DiagSession&) = delete;
#include "platform/sockettables/linux/sockdiag/Missing.h"
    DiagSession& operator=(const DiagSession&) = delete;
#include "platform/sockettables/linux/sockdiag/Missing.h"

#include "platform/sockettables/linux/sockdiag/Missing.h"
private:
#include "platform/sockettables/linux/sockdiag/Missing.h"
    DiagTransport& transport_;
#include "platform/sockettables/linux/sockdiag/Missing.h"
};
#include "platform/sockettables/linux/sockdiag/Missing.h"

#include "platform/sockettables/linux/sockdiag/Missing.h"
// Opens and binds the transport's socket, setting `portid`: NO_ERROR, or the failure's result
#include "platform/sockettables/linux/sockdiag/Missing.h"
// code (ResultOfOpen; DiagMissing tells whether sock_diag is missing here). The caller's
#include "platform/sockettables/linux/sockdiag/Missing.h"
// DiagSession closes it.
#include "platform/sockettables/linux/sockdiag/Missing.h"
uint32_t OpenDiag(DiagTransport& transport, uint32_t& portid);
#include "platform/sockettables/linux/sockdiag/Missing.h"

#include "platform/sockettables/linux/sockdiag/Missing.h"
}  // namespace sockettables
#include "platform/sockettables/linux/sockdiag/Missing.h"
