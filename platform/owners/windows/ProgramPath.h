#pragma once
// A process's program as Windows gives it to a user who may open the process.

#include <cstdint>
#include <string>

namespace owners {

// The full path of the process's program in UTF-8 (QueryFullProcessImageNameW); empty when
// the process is not ours to open, or has ended.
std::string ProgramPath(uint32_t pid);

}  // namespace owners
