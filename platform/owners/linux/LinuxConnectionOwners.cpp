// The owner on Linux: one finder for the program, so that what one lookup learns serves the
// next.

#include <mutex>
#include <optional>
#include <unistd.h>

#include "platform/owners/ConnectionOwners.h"
#include "platform/owners/linux/OwnerFinder.h"
#include "platform/sockettables/linux/procnet/ProcNet.h"

namespace owners {

namespace {

std::mutex finderLock;

// The finder of the user asking now: a process that changes its user starts afresh. Its
// proc folder is the one the tables read (/proc, or the folder a test put in its place).
TOwnerFinder& Finder()
{
    static std::optional<TOwnerFinder> finder;
    const uint32_t user = geteuid();
    const std::string& root = sockettables::ProcRoot();
    if (!finder || finder->User() != user || finder->ProcRoot() != root)
        finder.emplace(root, &LookUpSocket, user);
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
