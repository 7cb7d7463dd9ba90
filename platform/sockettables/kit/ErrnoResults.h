#pragma once
// Result codes of the table operations for the kernel's errno values.

#include <cstdint>

namespace sockettables {

// Maps an errno value (positive) to the table operations' result code.
uint32_t ResultFromErrno(int error);

// True for the codes that mean the kernel lacks the interface, so another source may serve.
bool IsUnsupported(uint32_t result);

}  // namespace sockettables
