// A walk over /proc/<pid>/fd with the directory calls that hold a folder open (openat,
// readlinkat), so each link costs one system call and no path is built per file.

#include "platform/owners/linux/ProcessFiles.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace owners {

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};
using Directory = std::unique_ptr<DIR, DirCloser>;

// A folder opened relative to another; null when it cannot be opened (errno says why).
Directory OpenAt(int parent, const char* name)
{
    const int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    DIR* dir = fdopendir(fd);
    if (dir == nullptr)
        close(fd);
    return Directory(dir);
}

bool ParsePid(const char* name, uint32_t* pid)
{
    const char* end = name + std::strlen(name);
    const auto [stop, error] = std::from_chars(name, end, *pid);
    return error == std::errc {} && stop == end && *pid != 0;
}

bool HoldsLink(DIR* fds, const std::string& wanted)
{
    char link[64];
    const int fd = dirfd(fds);
    while (const dirent* entry = readdir(fds)) {
        if (entry->d_name[0] == '.')
            continue;
        const ssize_t length = readlinkat(fd, entry->d_name, link, sizeof link);
        if (length == static_cast<ssize_t>(wanted.size()) && std::memcmp(link, wanted.data(), wanted.size()) == 0)
            return true;
    }
    return false;
}

}  // namespace

THolderSearch FindSocketHolder(uint64_t inode, const std::string& procRoot)
{
    THolderSearch search;
    const Directory proc(opendir(procRoot.c_str()));
    if (!proc)
        return search;
    const std::string wanted = "socket:[" + std::to_string(inode) + "]";
    const int procFd = dirfd(proc.get());
    char fdPath[32];
    while (const dirent* entry = readdir(proc.get())) {
        uint32_t pid = 0;
        if (!ParsePid(entry->d_name, &pid))
            continue;
        std::snprintf(fdPath, sizeof fdPath, "%u/fd", pid);
        const Directory fds = OpenAt(procFd, fdPath);
        if (!fds) {
            // A process that ended since the listing hid nothing from us.
            search.SomeUnreadable |= errno == EACCES || errno == EPERM;
            continue;
        }
        if (HoldsLink(fds.get(), wanted)) {
            search.Pid = pid;
            return search;
        }
    }
    return search;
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
