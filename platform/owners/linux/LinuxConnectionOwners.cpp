// The owner on Linux: one finder for the program, so that what one lookup learns serves the
// next.

#include <mutex>
#include <optional>
#include <unistd.h>

#include "platform/owners/ConnectionOwners.h"
#include "platform/owners/linux/OwnerFinder.h"

namespace owners {

namespace {

std::mutex finderLock;

// The finder of the user asking now: a process that changes its user starts afresh.
TOwnerFinder& Finder()
{
    static std::optional<TOwnerFinder> finder;
    const uint32_t user = geteuid();
    if (!finder || finder->User() != user)
        finder.emplace("/proc", &LookUpSocket, user);
    return *finder;
}

}  // namespace

TConnectionOwner FindConnectionOwner(const TConnectionEnds& ends, TOwnerCheck* check)
{
    const std::lock_guard lock(finderLock);
    return Finder().Find(ends, check);
}

bool OwnerStillHolds(const TConnectionEnds& ends, const TOwnerCheck& check)
{
    const std::lock_guard lock(finderLock);
    return Finder().StillHolds(ends, check);
}

}  // namespace owners
