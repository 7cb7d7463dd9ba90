#pragma once
// One TCP socket of this network namespace, found by its ends through sock_diag's exact
// lookup: the kernel searches its own hash tables, so the cost does not grow with the
// number of sockets.

#include <cstdint>

#include "platform/owners/ConnectionOwners.h"

namespace owners {

struct TSocketLookup {
    enum {
        Found,
        Missing,  // no such socket
        NoDiag,  // this kernel has no sock_diag handler for TCP: ask /proc/net/tcp instead
        Failed,
    } Outcome = Failed;
    uint64_t Inode = 0;  // 0: no process holds the socket (an orphan or a time-wait entry)
    uint32_t Uid = 0;  // the user the socket was made by
};

// Found only when the kernel's socket has exactly these ends and the row's kind of state:
// a listener for a listening row, any other state for a connection. The kernel answers
// ENOENT both for "no such socket" and for "no handler": an empty dump tells them apart.
TSocketLookup LookUpSocket(const TConnectionEnds& ends);

}  // namespace owners
