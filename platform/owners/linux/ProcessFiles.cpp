// A walk over /proc/<pid>/fd with the calls relative to an open folder (openat, readlinkat),
// so each link costs one system call and no path is built per file.

#include "platform/owners/linux/ProcessFiles.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/sockettables/linux/FileDescriptor.h"

namespace owners {

namespace {

// Every system call counts here (a thousand processes, a dozen links each): the folders are
// read with getdents64 into one buffer, without the dirent stream's own calls.
class DirectoryEntries final {
public:
    explicit DirectoryEntries(int fd) : fd_(fd) { }

    bool IsOpen() const { return fd_.get() >= 0; }
    int Fd() const { return fd_.get(); }
    // Calls visit(name) for every entry but "." and ".." until it returns true; returns
    // whether one did.
    template <typename Visit> bool Find(Visit visit)
    {
        alignas(8) char buffer[16384];
        for (;;) {
            const long got = syscall(SYS_getdents64, fd_.get(), buffer, sizeof buffer);
            if (got <= 0)
                return false;
            for (long at = 0; at < got;) {
                // d_reclen (an unsigned short) sits after the 8-byte inode and 8-byte offset.
                unsigned short length = 0;
                std::memcpy(&length, buffer + at + 16, sizeof length);
                const char* name = buffer + at + 19;
                if (length == 0)
                    return false;
                if (name[0] != '.' && visit(name))
                    return true;
                at += length;
            }
            // Room was left for the longest entry: proc's folders fill the buffer while they
            // have entries, so the folder has ended (and the empty read that says so is saved).
            if (got + kLongestEntry <= static_cast<long>(sizeof buffer))
                return false;
        }
    }

private:
    static constexpr long kLongestEntry = 19 + 256 + 8;  // header, name and terminator, padding
    sockettables::FileDescriptor fd_;
};

bool ParsePid(const char* name, uint32_t* pid)
{
    const char* end = name + std::strlen(name);
    const auto [stop, error] = std::from_chars(name, end, *pid);
    return error == std::errc {} && stop == end && *pid != 0;
}

}  // namespace

uint32_t FindSocketHolder(uint64_t inode, const std::string& procRoot)
{
    uint32_t holder = 0;
    DirectoryEntries proc(open(procRoot.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!proc.IsOpen())
        return holder;
    const std::string wanted = "socket:[" + std::to_string(inode) + "]";
    char fdPath[32];
    char link[64];
    proc.Find([&](const char* entry) {
        uint32_t pid = 0;
        if (!ParsePid(entry, &pid))
            return false;
        std::snprintf(fdPath, sizeof fdPath, "%u/fd", pid);
        DirectoryEntries fds(openat(proc.Fd(), fdPath, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!fds.IsOpen())
            return false;  // another user's process, or one that has ended since the listing
        const bool holds = fds.Find([&](const char* fd) {
            const ssize_t length = readlinkat(fds.Fd(), fd, link, sizeof link);
            return length == static_cast<ssize_t>(wanted.size()) &&
                std::memcmp(link, wanted.data(), wanted.size()) == 0;
        });
        if (holds)
            holder = pid;
        return holds;
    });
    return holder;
}

std::string ProcessName(uint32_t pid, const std::string& procRoot)
{
    const std::string path = procRoot + "/" + std::to_string(pid) + "/comm";
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    char text[64];
    const ssize_t length = read(fd, text, sizeof text);
    close(fd);
    if (length <= 0)
        return {};
    std::string name(text, static_cast<size_t>(length));
    if (name.back() == '\n')
        name.pop_back();
    return name;
}

std::string ProcessPath(uint32_t pid, const std::string& procRoot)
{
    const std::string path = procRoot + "/" + std::to_string(pid) + "/exe";
    std::string target(4096, '\0');
    const ssize_t length = readlink(path.c_str(), target.data(), target.size());
    if (length <= 0 || static_cast<size_t>(length) >= target.size())
        return {};
    target.resize(static_cast<size_t>(length));
    return target;
}

}  // namespace owners
