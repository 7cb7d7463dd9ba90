/*
 * Reads the process list and each process's socket descriptors relative to an open proc folder.
 * ListProcesses rewinds the folder and keeps its numeric names, ReadSockets lists /proc/<pid>/fd
 * and keeps links of the form socket:[inode], and TProcessFolder keeps one /proc/<pid> folder open
 * so that Holds, Name, Path and Runs all read that same process. Errors are split into a hidden or
 * gone process and failures of our own.
 */
#include "platform/owners/linux/ProcessFiles.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace owners {

namespace {

// Only a whole decimal name counts: "123" gives 123, while "12a", "self" and "0" give false.
bool ParsePid(const char* name, uint32_t* pid)
{
    const char* end = name + std::strlen(name);
    const auto [stop, error] = std::from_chars(name, end, *pid);
    return error == std::errc {} && stop == end && *pid != 0;
}

// "socket:[12345]" gives 12345; any other link gives 0.
uint64_t SocketInode(std::string_view link)
{
    constexpr std::string_view prefix = "socket:[";
    // The two extra characters are at least one digit and the closing bracket.
    if (link.size() < prefix.size() + 2 || link.substr(0, prefix.size()) != prefix || link.back() != ']')
        return 0;
    uint64_t inode = 0;
    const char* first = link.data() + prefix.size();
    const char* last = link.data() + link.size() - 1;
    // Parses up to the closing bracket; "socket:[12a]" stops before it and gives 0.
    const auto [stop, error] = std::from_chars(first, last, inode);
    return error == std::errc {} && stop == last ? inode : 0;
}

// A process whose files we may not read (another user's; one that will not be read; one
// changing its program or its user, for the moment), or one that has gone: any other failure
// is ours.
bool IsHiddenOrGone(int error)
{
    return error == EACCES || error == EPERM || error == ENOENT || error == ESRCH;
}

int OpenProcessFolder(int procFd, uint32_t pid)
{
    char name[16];
    std::snprintf(name, sizeof name, "%u", pid);
    return openat(procFd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

}  // namespace

std::optional<std::vector<uint32_t>> ListProcesses(int procFd, TReadEntries read)
{
    std::vector<uint32_t> pids;
    // Rewinds the folder, which is reused across listings, so each listing starts at its first
    // entry instead of where the last one ended.
    if (lseek(procFd, 0, SEEK_SET) != 0)
        return std::nullopt;
    const TFolderSearch search = FindEntry(
        procFd,
        [&](const char* name) {
            uint32_t pid = 0;
            if (ParsePid(name, &pid))
                pids.push_back(pid);
            // Returning false keeps the search going, so every entry is visited and the search can
            // only end or fail.
            return false;
        },
        read);
    // A listing cut short gives no list rather than part of the processes.
    if (search != TFolderSearch::Ended)
        return std::nullopt;
    return pids;
}

std::optional<uint32_t> ProcessUser(int procFd, uint32_t pid)
{
    char name[16];
    std::snprintf(name, sizeof name, "%u", pid);
    struct stat status { };
    if (fstatat(procFd, name, &status, 0) != 0)
        return std::nullopt;
    return status.st_uid;
}

TFilesRead ReadSockets(int procFd, uint32_t pid, std::vector<TOpenSocket>& sockets, TReadEntries read)
{
    sockets.clear();
    char path[32];
    std::snprintf(path, sizeof path, "%u/fd", pid);
    const posix::FileDescriptor fds(openat(procFd, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // errno is read right after openat, before another call can change it.
    if (fds.get() < 0)
        return IsHiddenOrGone(errno) ? TFilesRead::Hidden : TFilesRead::Failed;
    TFilesRead result = TFilesRead::Read;
    char link[64];
    const TFolderSearch search = FindEntry(
        fds.get(),
        [&](const char* fd) {
            const ssize_t length = readlinkat(fds.get(), fd, link, sizeof link);
            if (length < 0 && errno != ENOENT) {  // ENOENT: closed since the listing
                result = IsHiddenOrGone(errno) ? TFilesRead::Hidden : TFilesRead::Failed;
                return true;
            }
            // A link that fills the whole buffer may be cut off; a socket link is far shorter, so
            // it is skipped.
            if (length <= 0 || length == static_cast<ssize_t>(sizeof link))
                return false;  // closed, or a link too long to be a socket's
            const uint64_t inode = SocketInode({link, static_cast<size_t>(length)});
            uint32_t number = 0;
            // The entry's name is the descriptor number; a name that does not parse drops the
            // socket.
            if (inode != 0 && std::from_chars(fd, fd + std::strlen(fd), number).ec == std::errc {})
                sockets.push_back({number, inode});
            return false;
        },
        read);
    // A Hidden or Failed result set inside the callback stands when the search itself did not
    // fail.
    if (search == TFolderSearch::Failed)
        return TFilesRead::Failed;
    return result;
}

TProcessFolder::TProcessFolder(int procFd, uint32_t pid) : folder_(OpenProcessFolder(procFd, pid))
{
    if (folder_.get() < 0)
        openError_ = errno;
}

bool TProcessFolder::Holds(uint32_t fd, uint64_t inode) const
{
    char path[32];
    std::snprintf(path, sizeof path, "fd/%u", fd);
    char link[64];
    const ssize_t length = readlinkat(folder_.get(), path, link, sizeof link);
    // A link that fills the buffer may be truncated, so it never counts as a match.
    return length > 0 && length < static_cast<ssize_t>(sizeof link) &&
        SocketInode({link, static_cast<size_t>(length)}) == inode;
}

std::optional<std::string> TProcessFolder::Name() const
{
    const posix::FileDescriptor file(openat(folder_.get(), "comm", O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        return std::nullopt;
    char text[64];
    const ssize_t length = read(file.get(), text, sizeof text);
    if (length <= 0)
        return std::nullopt;
    std::string name(text, static_cast<size_t>(length));
    // The length is at least 1 here, so back() has a character; comm's trailing newline is
    // dropped.
    if (name.back() == '\n')
        name.pop_back();
    return name;
}

std::string TProcessFolder::Path() const
{
    std::string target(4096, '\0');
    const ssize_t length = readlinkat(folder_.get(), "exe", target.data(), target.size());
    // A link as long as the buffer may be truncated, so it gives an empty path.
    if (length <= 0 || static_cast<size_t>(length) >= target.size())
        return {};
    target.resize(static_cast<size_t>(length));
    return target;
}

bool TProcessFolder::Runs(const std::string& program) const
{
    char target[4096];
    if (program.empty() || program.size() >= sizeof target)
        return false;
    // Room for one byte more than `program`: a longer link reads as longer.
    const ssize_t length = readlinkat(folder_.get(), "exe", target, program.size() + 1);
    return length == static_cast<ssize_t>(program.size()) &&
        std::memcmp(target, program.data(), program.size()) == 0;
}

}  // namespace owners
