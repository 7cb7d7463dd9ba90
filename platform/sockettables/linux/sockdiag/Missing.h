#pragma once
// The one rule for "sock_diag is missing here", which the tables and the owners' lookup share:
// where it holds, both read /proc/net instead.

#include <cstdint>

namespace sockettables {

// The result of opening (or binding) the sock_diag socket failing with `error`.
// ERROR_NOT_SUPPORTED, sock_diag missing, where the process cannot have the socket at all:
// a kernel without netlink or without sock_diag (EAFNOSUPPORT, EPROTONOSUPPORT,
// ESOCKTNOSUPPORT), or a sandbox whose policy refuses netlink sockets (EACCES from a security
// module, EPERM from a seccomp filter). Such a process can still read /proc/net, as the system's
// own tools do there. Everything else is a real failure of this read: no descriptor or memory
// left (EMFILE, ENFILE, ENOMEM, ENOBUFS) passes, and /proc would meet it too.
uint32_t ResultOfOpen(int error);

// The result of a request that failed with `code` (ResultFromErrno of the kernel's error);
// `first` when the failure was the request's first answer, before any socket record. The
// kernel answers "unsupported" (ENOENT: no handler for the family or protocol) at once or not
// at all: after sockets it is a dump broken off (ERROR_INVALID_DATA), never a missing handler.
uint32_t ResultOfAnswer(uint32_t code, bool first);

// sock_diag is missing here, as ResultOfOpen and ResultOfAnswer tell it: the tables read
// /proc/net instead, and the owners' lookup reads the socket there.
bool DiagMissing(uint32_t result);

}  // namespace sockettables
