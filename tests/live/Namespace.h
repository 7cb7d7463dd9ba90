#pragma once
// Private network namespaces for the kernel tests, so the tables hold only the sockets a
// test opened.

#include <string>

namespace live {

// Called once from main: makes sure the process may create network namespaces (as root,
// or as the root of a new user namespace). Returns an empty text, or why it cannot.
std::string PrepareNamespaces();

// Moves the process into a new network namespace with the loopback interface up. Returns
// an empty text, or what failed.
std::string EnterFreshNamespace();

// Why the kernel tests cannot run here, empty when they can.
const std::string& NamespaceUnavailable();

// The reason a test prints when it skips because this user may make no user namespace: the
// one reason for a skip that `make test` accepts (tests/skipped-tests).
inline constexpr char kNoUserNamespaces[] = "no user namespaces for a non-root user";

}  // namespace live
