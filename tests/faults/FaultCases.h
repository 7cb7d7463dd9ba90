#pragma once
// The injected faults of the sock_diag dump, each with the result code it must give, and
// the healthy dump the readers recover with.

#include <cstdint>
#include <vector>

#include "tests/faults/ScriptedTransport.h"

namespace faults {

struct Fault {
    const char* name;
    Script script;
    uint32_t code;
};

std::vector<Fault> Faults();

// A listener on 0.0.0.0:80 and an established pair 127.0.0.1:40000 <-> 127.0.0.1:41000.
Script GoodDump();

}  // namespace faults
