#pragma once
// One TCP socket of this network namespace, found by its ends through sock_diag's exact
// lookup: the kernel searches its own hash tables, so the cost does not grow with the
// number of sockets.

#include <cstdint>

#include "platform/owners/ConnectionOwners.h"
#include "platform/sockettables/kit/IpFamily.h"
#include "platform/sockettables/linux/TcpStates.h"
#include "platform/sockettables/linux/sockdiag/Missing.h"

namespace owners {

struct TSocketLookup {
    enum {
        Found,
        Missing,  // no such socket
        NoDiag,  // sock_diag is missing here (sockettables::DiagMissing): ask /proc/net/tcp instead
        Failed,
    } Outcome = Failed;
    uint64_t Inode = 0;  // 0: no process holds the socket (an orphan or a time-wait entry)
    uint32_t Uid = 0;  // the user the socket was made by
    // The socket's own family: an IPv4 socket, or an IPv6 one that carries the row's IPv4
    // connection (sockettables::Ipv4RowOf).
    sockettables::IpFamily Family = sockettables::IpFamily::Inet;
};

// Found only when the kernel's socket, of either family, gives a row with exactly these ends
// and the row's kind of state: a listener for a listening row, any other state for a
// connection. `family` is the family to ask in: the kernel's IPv4 lookup, the one that takes
// IPv4 packets, finds the IPv6 sockets that take them too, so IPv4 finds every row's socket;
// IPv6 (with the ends in their mapped form) asks for the IPv6 socket that held it. The kernel
// answers ENOENT both for "no such socket" and for "no handler": an empty dump tells them
// apart.
TSocketLookup LookUpSocket(const TConnectionEnds& ends, sockettables::IpFamily family);

}  // namespace owners
