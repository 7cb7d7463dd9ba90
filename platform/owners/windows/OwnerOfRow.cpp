#include "platform/owners/windows/OwnerOfRow.h"

#include <string>
#include <utility>

namespace owners {

namespace {

constexpr uint32_t kSystemPid = 4;
// A creation time before 2000 is none: a table that leaves it out never hides the owner.
constexpr uint64_t kFileTimeOf2000 = 125911584000000000ULL;
// The two start times come from the system clock at its tick (about 16 ms), and a step of
// the clock between the two events moves one against the other: a process that started no
// later than this after the connection was made is taken for its maker.
constexpr uint64_t kStartTolerance = 2 * 10'000'000ULL;  // 2 s in FILETIME units

}  // namespace

TConnectionOwner OwnerOfRow(uint32_t pid, uint64_t created, const TProcessImage& image)
{
    // A listener or a connection is never the idle process's: pid 0 is one the system did not
    // give (Wine gives it for every socket).
    if (pid == 0)
        return NoOwner(TOwnerState::NotVisible, 0, THiddenProcess::NoPid);
    if (pid == kSystemPid)
        return FoundOwner(kSystemPid, "System", "");
    // A process that started after the connection was made has taken the id of the one that
    // made it, which has ended: the socket's holder now is not to be named.
    if (image.Opened && created >= kFileTimeOf2000 && image.Created > created + kStartTolerance)
        return NoOwner(TOwnerState::NotVisible, pid, THiddenProcess::IdReused);
    if (!image.Opened || image.Path.empty())
        return NoOwner(TOwnerState::NotVisible, pid);
    const size_t slash = image.Path.find_last_of("\\/");
    std::string name = slash == std::string::npos ? image.Path : image.Path.substr(slash + 1);
    return FoundOwner(pid, std::move(name), image.Path);
}

}  // namespace owners
