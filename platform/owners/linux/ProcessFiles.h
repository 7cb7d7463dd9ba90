#pragma once
// The processes' open files under /proc: who holds a socket, and a process's program.

#include <cstdint>
#include <string>

namespace owners {

// Searches the socket's inode among the /proc/<pid>/fd links this user may read; returns the
// first process (lowest id) that holds it, 0 when none of those does. `procRoot` is the
// proc mount ("/proc").
uint32_t FindSocketHolder(uint64_t inode, const std::string& procRoot);

// The process's command name (/proc/<pid>/comm without its line end) and the full path of
// its program (/proc/<pid>/exe); empty when the process has gone or hides them.
std::string ProcessName(uint32_t pid, const std::string& procRoot);
std::string ProcessPath(uint32_t pid, const std::string& procRoot);

}  // namespace owners
