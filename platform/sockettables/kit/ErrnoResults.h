#pragma once
// Result codes of the table operations for the system's errno values.

#include <cstdint>

namespace sockettables {

// Maps an errno value (positive) to the table operations' result code.
uint32_t ResultFromErrno(int error);

}  // namespace sockettables
