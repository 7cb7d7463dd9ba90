#pragma once
// The entry point every fuzz target defines, as libFuzzer names it; the replay driver
// calls it once per corpus file.

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// Stops the run at a broken invariant, where the fuzzer (or the replay test) reports it.
#define FUZZ_CHECK(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition))                                                                                    \
            __builtin_trap();                                                                                \
    } while (false)
