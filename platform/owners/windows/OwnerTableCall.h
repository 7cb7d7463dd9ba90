#pragma once
// The call that reads a TCP table with owners: the system's GetExtendedTcpTable, or a test's
// script, which can so give rows of a real process where Wine gives every socket to pid 0.

#include <winsock2.h>

#include <windows.h>

#include <iphlpapi.h>

namespace owners {

// GetExtendedTcpTable's answers, for the family and table class asked, never sorted.
using TOwnerTableCall = ULONG (*)(void* table, ULONG* size, ULONG family, TCP_TABLE_CLASS kind);

// Reads go through `call` from now on; nullptr puts the system's call back. For tests.
void SetOwnerTableCall(TOwnerTableCall call);

}  // namespace owners
