#pragma once
// The private network namespace of the live bench, for a ConnectionPool to fill.

#include <cstdint>
#include <string>

namespace bench {

// The pool's listener ports start here, below the namespace's ephemeral port range.
constexpr uint16_t kFirstListenerPort = 20000;

// Enters a new network namespace with loopback up and the ephemeral port range above the
// listener ports. Returns an empty text, or what failed.
std::string EnterBenchNamespace();

}  // namespace bench
