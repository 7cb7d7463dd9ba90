#pragma once
// The IP helper library's table calls the Windows backend makes: the system's own, or scripted
// ones that a test puts in their place.

#include "platform/sockettables/SocketTables.h"

namespace sockettables {

struct SystemTableCalls {
    ULONG(WINAPI* tcp)(PMIB_TCPTABLE table, PULONG size, BOOL order);
    ULONG(WINAPI* tcp6)(PMIB_TCP6TABLE table, PULONG size, BOOL order);
    ULONG(WINAPI* udp)(PMIB_UDPTABLE table, PULONG size, BOOL order);
    ULONG(WINAPI* udp6)(PMIB_UDP6TABLE table, PULONG size, BOOL order);
};

// Puts `calls` in place of the calls the backend makes, for every later operation, and
// returns the ones it replaces. For tests, while no operation runs.
SystemTableCalls ReplaceSystemTableCalls(const SystemTableCalls& calls);

}  // namespace sockettables
