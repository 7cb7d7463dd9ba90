#pragma once
// A process as Windows gives it to a user who may open the process: its program and when it
// started, read through one handle.

#include <cstdint>
#include <string>

namespace owners {

struct TProcessImage {
    bool Opened = false;  // false: not ours to open, or ended
    std::string Path;  // the program's full path in UTF-8; empty when not given
    uint64_t Created = 0;  // when the process started (FILETIME units); 0 when not given
};

// The program (QueryFullProcessImageNameW) and start (GetProcessTimes) of the process.
TProcessImage ReadProcessImage(uint32_t pid);

// The start alone: what tells the process from a later one that takes its id. 0 when the
// process is not ours to open, or has ended.
uint64_t ReadProcessStart(uint32_t pid);

}  // namespace owners
