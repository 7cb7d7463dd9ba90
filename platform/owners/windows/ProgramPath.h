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

TProcessImage ReadProcessImage(uint32_t pid);

// The full path of the process's program in UTF-8 (QueryFullProcessImageNameW); empty when
// the process is not ours to open, or has ended.
std::string ProgramPath(uint32_t pid);

}  // namespace owners
