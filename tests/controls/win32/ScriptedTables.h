#pragma once
// The scripted tables, behind names that do not meet <windows.h> (whose macros the table
// contract's names would clash with in one file).

#include <cstddef>

namespace scripted {

void Reset();
// `count` listening entries on 127.0.0.1, ports 20000 on.
void SetListeners(int count);
// Calls of the TCP table operation so far (a refresh makes two: size query and read).
size_t TcpCallCount();

}  // namespace scripted
