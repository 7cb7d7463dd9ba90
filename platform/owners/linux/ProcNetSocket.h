#pragma once
// One TCP socket's inode and user from the kernel's table as text (/proc/net/tcp), for
// kernels without sock_diag's TCP handler, where the table backend reads that text too.

#include <string>
#include <string_view>

#include "platform/owners/ConnectionOwners.h"
#include "platform/owners/linux/SocketLookup.h"

namespace owners {

// The socket with these ends in a /proc/net/tcp text: Found with its inode and uid, Missing,
// or Failed when a line is not one the kernel writes.
TSocketLookup FindInProcNetTcp(std::string_view text, const TConnectionEnds& ends);

// The same over <procRoot>/net/tcp; Failed when it cannot be read.
TSocketLookup ReadProcNetSocket(const std::string& procRoot, const TConnectionEnds& ends);

}  // namespace owners
