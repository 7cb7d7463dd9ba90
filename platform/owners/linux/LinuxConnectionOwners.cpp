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

    const THolderSearch holder = FindSocketHolder(socket.Inode, procRoot);
    if (holder.Pid == 0)
        return NoOwner(TOwnerState::NotVisible);
    return {
        TOwnerState::Found, holder.Pid, ProcessName(holder.Pid, procRoot), ProcessPath(holder.Pid, procRoot)};
}

}  // namespace owners
