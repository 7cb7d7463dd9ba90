#pragma once
// The whole text of a file, read to its end: files of /proc report no size, and are read in
// chunks until read answers 0.

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "platform/linux/FileDescriptor.h"

namespace posix {

// Replaces `text` with the file's bytes. 0, or the errno that opening or reading failed with.
inline int ReadWholeFile(const std::string& path, std::string& text)
{
    text.clear();
    const FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        return errno;
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t got = read(file.get(), chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (got == 0)
            return 0;
        text.append(chunk, static_cast<size_t>(got));
    }
}

}  // namespace posix
