#pragma once
// The processes' open files under /proc: who holds a socket, and a process's program.

#include <cstdint>
#include <string>

namespace owners {

struct THolderSearch {
    uint32_t Pid = 0;  // the first process (lowest id) that holds the socket; 0: none found
    bool SomeUnreadable = false;  // a process's files were closed to us
};

// Searches the socket's inode among the /proc/<pid>/fd links this user may read.
// `procRoot` is the proc mount ("/proc"; a fixture folder in tests).
THolderSearch FindSocketHolder(uint64_t inode, const std::string& procRoot);

// The process's command name (/proc/<pid>/comm without its line end) and the full path of
// its program (/proc/<pid>/exe); empty when the process has gone or hides them.
std::string ProcessName(uint32_t pid, const std::string& procRoot);
std::string ProcessPath(uint32_t pid, const std::string& procRoot);

}  // namespace owners
