// The owner on Linux, found as the system's own socket tools find it: the socket's inode
// from sock_diag, then that inode among the processes' open files.

#include "platform/owners/ConnectionOwners.h"
#include "platform/owners/linux/ProcessFiles.h"
#include "platform/owners/linux/SocketLookup.h"

namespace owners {

TConnectionOwner FindConnectionOwner(const TConnectionEnds& ends)
{
    static const std::string procRoot = "/proc";
    const TSocketLookup socket = LookUpSocket(ends);
    switch (socket.Outcome) {
    case TSocketLookup::Failed:
        return NoOwner(TOwnerState::Unknown);
    case TSocketLookup::Missing:
        return NoOwner(TOwnerState::Closed);
    case TSocketLookup::Found:
        break;
    }
    // No inode: the socket lingers only in the kernel (closed by its program, or waiting out
    // its time after the close).
    if (socket.Inode == 0)
        return NoOwner(TOwnerState::Closed);

    // The socket is there but no process we may read holds it: another user's, or one of a
    // process id namespace that this /proc does not show.
    const uint32_t holder = FindSocketHolder(socket.Inode, procRoot);
    if (holder == 0)
        return NoOwner(TOwnerState::NotVisible);
    return {TOwnerState::Found, holder, ProcessName(holder, procRoot), ProcessPath(holder, procRoot)};
}

}  // namespace owners
