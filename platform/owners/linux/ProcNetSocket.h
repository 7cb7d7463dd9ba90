#pragma once
// One TCP socket's inode and user from the kernel's tables as text (/proc/net/tcp and tcp6),
// for kernels without sock_diag's TCP handler, where the table backend reads those texts too,
// with the same parser.

#include <string>
#include <string_view>

#include "platform/owners/ConnectionOwners.h"
#include "platform/owners/linux/SocketLookup.h"
#include "platform/sockettables/kit/IpFamily.h"

namespace owners {

// The socket whose row (sockettables::RowOfProcNetSocket) has these ends and the row's kind of
// state in a /proc/net/tcp or tcp6 text: Found with its inode and uid, Missing, or Failed when
// a line is not one the kernel writes.
TSocketLookup FindInProcNet(
    std::string_view text, sockettables::IpFamily family, const TConnectionEnds& ends);

// The same over <procRoot>/net/tcp, then tcp6 (a mapped row's socket; a kernel without IPv6 has
// no tcp6); Failed when they cannot be read.
TSocketLookup ReadProcNetSocket(const std::string& procRoot, const TConnectionEnds& ends);

}  // namespace owners
