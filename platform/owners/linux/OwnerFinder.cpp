#include "platform/owners/linux/OwnerFinder.h"

#include <algorithm>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/linux/FileDescriptor.h"
#include "platform/owners/linux/ProcNetSocket.h"
#include "platform/owners/linux/ProcessFiles.h"

namespace owners {

namespace {

// A process that ends, or whose socket moves, between the lookup's steps is looked up again
// this many times before the lookup gives up.
constexpr int kAttempts = 3;

std::string NameOfUser(uint32_t uid)
{
    passwd entry {};
    passwd* found = nullptr;
    std::vector<char> buffer(4096);
    if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return found->pw_name;
    return std::to_string(uid);
}

int OpenProc(const std::string& procRoot)
{
    return open(procRoot.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

}  // namespace

TOwnerFinder::TOwnerFinder(std::string procRoot, TLookUpSocket lookUp, uint32_t user)
    : procRoot_(std::move(procRoot)),
      proc_(OpenProc(procRoot_)),
      lookUp_(lookUp),
      user_(user)
{
}

TSocketLookup TOwnerFinder::LookUp(const TConnectionEnds& ends) const
{
    const TSocketLookup socket = lookUp_(ends);
    return socket.Outcome == TSocketLookup::NoDiag ? ReadProcNetSocket(procRoot_, ends) : socket;
}

TConnectionOwner TOwnerFinder::NotVisible(uint32_t socketUser)
{
    TConnectionOwner owner = NoOwner(TOwnerState::NotVisible);
    if (socketUser == user_) {
        owner.User = TSocketUser::Own;
        return owner;
    }
    owner.User = TSocketUser::Other;
    auto known = userNames_.find(socketUser);
    if (known == userNames_.end())
        known = userNames_.emplace(socketUser, NameOfUser(socketUser)).first;
    owner.UserName = known->second;
    return owner;
}

TConnectionOwner TOwnerFinder::Find(const TConnectionEnds& ends, TOwnerCheck* check)
{
    TOwnerCheck ignored;
    TOwnerCheck& result = check ? *check : ignored;
    result = {};
    if (proc_.get() < 0)
        return NoOwner(TOwnerState::Unknown);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const TSocketLookup socket = LookUp(ends);
        if (socket.Outcome == TSocketLookup::Failed || socket.Outcome == TSocketLookup::NoDiag)
            return NoOwner(TOwnerState::Unknown);
        // No socket, or one that no process holds: it lingers only in the kernel (closed by
        // its program, or waiting out its time after the close).
        if (socket.Outcome == TSocketLookup::Missing || socket.Inode == 0) {
            result.Valid = true;
            return NoOwner(TOwnerState::Closed);
        }

        auto holder = learned_.find(socket.Inode);
        if (holder == learned_.end()) {
            // The socket is there, but no process this user may read holds it: another user's,
            // one that will not be read, or one of a process id namespace this /proc does
            // not show.
            if (!Walk(socket.Inode, socket.Uid)) {
                result = {true, socket.Inode, 0, 0};
                return NotVisible(socket.Uid);
            }
            holder = learned_.find(socket.Inode);
        }
        const THolder found = holder->second;

        const TProcessFolder process(proc_.get(), found.Pid);
        std::optional<std::string> name;
        if (process.IsOpen() && process.Holds(found.Fd, socket.Inode))
            name = process.Name();
        if (!name) {
            learned_.erase(socket.Inode);  // ended, or let the socket go: look again
            continue;
        }
        result = {true, socket.Inode, found.Pid, found.Fd};
        return FoundOwner(found.Pid, std::move(*name), process.Path());
    }
    return NoOwner(TOwnerState::Unknown);
}

bool TOwnerFinder::StillHolds(const TConnectionEnds& ends, const TOwnerCheck& check)
{
    if (!check.Valid)
        return false;
    const TSocketLookup socket = LookUp(ends);
    if (check.Socket == 0)
        return socket.Outcome == TSocketLookup::Missing ||
            (socket.Outcome == TSocketLookup::Found && socket.Inode == 0);
    if (socket.Outcome != TSocketLookup::Found || socket.Inode != check.Socket)
        return false;
    if (check.Pid == 0)
        return !learned_.contains(check.Socket);  // a walk since has found its holder
    return TProcessFolder(proc_.get(), check.Pid).Holds(check.Slot, check.Socket);
}

bool TOwnerFinder::Walk(uint64_t inode, uint32_t socketUser)
{
    ++walks_;
    const int proc = proc_.get();
    // In pid order, as /proc lists them: older processes, the system's services among them,
    // first.
    std::vector<uint32_t> alive = ListProcesses(proc);
    std::sort(alive.begin(), alive.end());
    std::vector<uint32_t> order = alive;
    // The user's own processes are the ones it can read, so the plain order serves for the
    // user's own sockets. Another user's socket is most likely held by that user's process:
    // those go first.
    if (socketUser != user_) {
        std::stable_partition(
            order.begin(), order.end(), [&](uint32_t pid) { return ProcessUser(proc, pid) == socketUser; });
    }

    std::unordered_map<uint64_t, THolder> learned;
    std::vector<uint32_t> passed;
    std::vector<TOpenSocket> sockets;
    bool found = false;
    for (const uint32_t pid : order) {
        if (!ReadSockets(proc, pid, sockets))
            continue;
        passed.push_back(pid);
        for (const TOpenSocket& socket : sockets) {
            learned.try_emplace(socket.Inode, THolder {pid, socket.Fd});
            found = found || socket.Inode == inode;
        }
        if (found)
            break;
    }
    // What earlier walks learned of processes this one did not reach still serves; what they
    // learned of processes that have ended goes.
    std::sort(passed.begin(), passed.end());
    for (const auto& [socket, holder] : learned_) {
        if (std::binary_search(alive.begin(), alive.end(), holder.Pid) &&
            !std::binary_search(passed.begin(), passed.end(), holder.Pid))
            learned.try_emplace(socket, holder);
    }
    learned_ = std::move(learned);
    return found;
}

}  // namespace owners
