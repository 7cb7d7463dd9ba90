#pragma once
// A folder's names read with getdents64 into one buffer, without the dirent stream's own
// calls: a walk over every process's open files makes thousands of these reads.

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <sys/syscall.h>
#include <unistd.h>

namespace owners {

// One getdents64 call: bytes read, 0 at the end of the folder, < 0 on failure (errno set). A
// seam, so tests can hand the entries over a few at a time, as the kernel may, or fail.
using TReadEntries = long (*)(int fd, char* buffer, unsigned long size);

inline long ReadEntries(int fd, char* buffer, unsigned long size)
{
    return syscall(SYS_getdents64, fd, buffer, size);
}

// How a search of a folder ended.
enum class TFolderSearch {
    Found,  // an entry was the one looked for
    Ended,  // the folder was read to its end without one
    Failed,  // a read failed, or handed over what is no entry: the rest is not known
};

// Calls visit(name) for every entry of the open folder `fd` but "." and ".." until it
// returns true. Reads until the folder says it has ended: a read may stop short of a full
// buffer (a pending signal, an entry the kernel could not fill) with more entries to come. A
// read that fails is a failure, never the folder's end; one that a signal interrupted is made
// again.
template <typename Visit> TFolderSearch FindEntry(int fd, Visit visit, TReadEntries read = ReadEntries)
{
    alignas(8) char buffer[16384];
    for (;;) {
        const long got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return TFolderSearch::Failed;
        if (got == 0)
            return TFolderSearch::Ended;
        for (long at = 0; at < got;) {
            // d_reclen (an unsigned short) sits after the 8-byte inode and 8-byte offset; the
            // name after the 1-byte type.
            unsigned short length = 0;
            if (got - at < 20)
                return TFolderSearch::Failed;
            std::memcpy(&length, buffer + at + 16, sizeof length);
            if (length < 20 || length > got - at)
                return TFolderSearch::Failed;
            const char* name = buffer + at + 19;
            if (!(name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) && visit(name))
                return TFolderSearch::Found;
            at += length;
        }
    }
}

}  // namespace owners
