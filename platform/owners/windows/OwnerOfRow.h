#pragma once
// The answer for a row of the TCP table with owners, from the row's process id and creation
// time and what that process gives: no system call, so every case can be tested.

#include <cstdint>

#include "platform/owners/ConnectionOwners.h"
#include "platform/owners/windows/ProcessImage.h"

namespace owners {

// Pid 0 (the idle process) and pid 4 (the system) have no program to read.
constexpr bool HasProcessImage(uint32_t pid)
{
    return pid != 0 && pid != 4;
}

// `created` is the connection's creation time (FILETIME units; 0 or an early time when the
// table gives none), `image` the process of `pid` (none read for pids without one).
TConnectionOwner OwnerOfRow(uint32_t pid, uint64_t created, const TProcessImage& image);

}  // namespace owners
