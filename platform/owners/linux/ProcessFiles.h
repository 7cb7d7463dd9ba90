#pragma once
// The processes under /proc and their open sockets, read with calls relative to open
// folders (openat, readlinkat), so each link costs one system call and no path is built per
// file.

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/FileDescriptor.h"
#include "platform/owners/linux/DirectoryEntries.h"

namespace owners {

// The process ids under the open proc folder `procFd`, from its start to its end; none when
// the folder could not be read to its end.
std::optional<std::vector<uint32_t>> ListProcesses(int procFd, TReadEntries read = ReadEntries);

// The user a process runs as: the owner of its /proc/<pid> folder (no file read). None when
// it has gone.
std::optional<uint32_t> ProcessUser(int procFd, uint32_t pid);

struct TOpenSocket {
    uint32_t Fd = 0;  // the descriptor number in its process
    uint64_t Inode = 0;
};

enum class TFilesRead {
    Read,  // every open file was read
    Hidden,  // the process is not ours to read (another user's, one that will not be read, or
             // one changing its program or user), or has gone
    Failed,  // the reading failed on our side (no descriptor left, no memory, a read error):
             // what was read is kept, the rest is not known
};

// Replaces `sockets` with the sockets among the process's open files.
TFilesRead ReadSockets(
    int procFd, uint32_t pid, std::vector<TOpenSocket>& sockets, TReadEntries read = ReadEntries);

// One process through its own open /proc/<pid> folder: every answer is that process's,
// never a later one's that took its id, and fails once it has ended.
class TProcessFolder final {
public:
    TProcessFolder(int procFd, uint32_t pid);

    bool IsOpen() const { return folder_.get() >= 0; }
    // Not open because the process has gone (rather than a failure of ours).
    bool Gone() const { return openError_ == ENOENT || openError_ == ESRCH; }
    // Whether the process holds the socket `inode` at descriptor `fd`.
    bool Holds(uint32_t fd, uint64_t inode) const;
    // The command name (comm, without its line end); none once the process has ended.
    std::optional<std::string> Name() const;
    // The program's full path (exe); empty when the process hides it or has ended.
    std::string Path() const;
    // Whether the process runs `program` (a Path() read earlier): one readlinkat, no copy.
    bool Runs(const std::string& program) const;

private:
    posix::FileDescriptor folder_;
    int openError_ = 0;
};

}  // namespace owners
