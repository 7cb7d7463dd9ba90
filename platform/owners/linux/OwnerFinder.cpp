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

TOwnerFinder::TOwnerFinder(
    std::string procRoot, TLookUpSocket lookUp, uint32_t user, TReadEntries readEntries)
    : procRoot_(std::move(procRoot)),
      lookUp_(lookUp),
      readEntries_(readEntries),
      user_(user)
{
    proc_.emplace(OpenProc(procRoot_));
}

bool TOwnerFinder::OpenProcFolder()
{
    // A failure to open it (no descriptor left) passes: it is tried again at the next lookup.
    if (proc_->get() < 0)
        proc_.emplace(OpenProc(procRoot_));
    return proc_->get() >= 0;
}

TSocketLookup TOwnerFinder::LookUp(const TConnectionEnds& ends, sockettables::IpFamily family) const
{
    const TSocketLookup socket = lookUp_(ends, family);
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
    if (!OpenProcFolder())
        return NoOwner(TOwnerState::Unknown);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // IPv4 finds the socket of every row, an IPv6 socket's IPv4 connection included.
        const TSocketLookup socket = LookUp(ends, sockettables::IpFamily::Inet);
        if (socket.Outcome == TSocketLookup::Failed || socket.Outcome == TSocketLookup::NoDiag)
            return NoOwner(TOwnerState::Unknown);
        // No socket, or one that no process holds: it lingers only in the kernel (closed by
        // its program, or waiting out its time after the close).
        if (socket.Outcome == TSocketLookup::Missing || socket.Inode == 0) {
            result.Valid = true;
            result.Closed = true;
            return NoOwner(TOwnerState::Closed);
        }

        auto holder = learned_.find(socket.Inode);
        if (holder == learned_.end()) {
            switch (Walk(socket.Inode, socket.Uid)) {
            case TWalk::Found:
                break;
            case TWalk::Missed:
                // The socket is there, but no process this user may read holds it: another
                // user's, one that will not be read, or one of a process id namespace this
                // /proc does not show.
                result.Valid = true;
                result.Inode = socket.Inode;
                result.Ipv6 = socket.Family == sockettables::IpFamily::Inet6;
                return NotVisible(socket.Uid);
            case TWalk::Failed:
                return NoOwner(TOwnerState::Unknown);
            }
            holder = learned_.find(socket.Inode);
        }
        const THolder found = holder->second;

        const TProcessFolder process(proc_->get(), found.Pid);
        if (!process.IsOpen() && !process.Gone())
            return NoOwner(TOwnerState::Unknown);  // no descriptor left, or the like
        // The program before the name: a program that changes after this read fails the
        // check, and so is looked up again.
        std::string program;
        std::optional<std::string> name;
        if (process.IsOpen() && process.Holds(found.Fd, socket.Inode)) {
            program = process.Path();
            name = process.Name();
        }
        if (!name) {
            learned_.erase(socket.Inode);  // ended, or let the socket go: look again
            continue;
        }
        result.Valid = true;
        result.Inode = socket.Inode;
        result.Ipv6 = socket.Family == sockettables::IpFamily::Inet6;
        result.Pid = found.Pid;
        result.Fd = found.Fd;
        result.Program = program;
        return FoundOwner(found.Pid, std::move(*name), std::move(program));
    }
    return NoOwner(TOwnerState::Unknown);
}

bool TOwnerFinder::StillHolds(const TConnectionEnds& ends, const TOwnerCheck& check)
{
    if (!check.Valid)
        return false;
    // The socket is asked for in its own family.
    const auto family = check.Ipv6 ? sockettables::IpFamily::Inet6 : sockettables::IpFamily::Inet;
    const TSocketLookup socket = LookUp(ends, family);
    if (check.Closed)
        return socket.Outcome == TSocketLookup::Missing ||
            (socket.Outcome == TSocketLookup::Found && socket.Inode == 0);
    if (socket.Outcome != TSocketLookup::Found || socket.Inode != check.Inode || socket.Family != family)
        return false;
    if (check.Pid == 0)
        return !learned_.contains(check.Inode);  // a walk since has found its holder
    // The same process (its own folder), still holding the socket, still running the same
    // program: one that has exec'd another keeps its id and its socket, not its name.
    const TProcessFolder process(proc_->get(), check.Pid);
    return process.Holds(check.Fd, check.Inode) && process.Runs(check.Program);
}

TOwnerFinder::TWalk TOwnerFinder::Walk(uint64_t inode, uint32_t socketUser)
{
    ++walks_;
    const int proc = proc_->get();
    // In pid order, as /proc lists them: older processes, the system's services among them,
    // first.
    std::optional<std::vector<uint32_t>> listed = ListProcesses(proc, readEntries_);
    if (!listed)
        return TWalk::Failed;
    std::vector<uint32_t>& alive = *listed;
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
    bool failed = false;
    for (const uint32_t pid : order) {
        const TFilesRead files = ReadSockets(proc, pid, sockets, readEntries_);
        // A process read only in part is not passed: what earlier walks learned of it stays.
        if (files == TFilesRead::Read)
            passed.push_back(pid);
        failed = failed || files == TFilesRead::Failed;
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
    if (found)
        return TWalk::Found;
    // A process we failed to read may hold the socket: nothing can be said.
    return failed ? TWalk::Failed : TWalk::Missed;
}

}  // namespace owners
