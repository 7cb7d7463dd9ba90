/*
 * Forwards the scripted calls to the fake socket tables, so test files that include <windows.h>
 * can script TCP rows and count table calls.
 */
#include "tests/controls/win32/ScriptedTables.h"

#include <cstdint>
#include <vector>

#include "platform/sockettables/fake/FakeSocketTables.h"

namespace scripted {

void Reset()
{
    fake::Reset();
}

void SetListeners(int count)
{
    std::vector<MIB_TCPROW> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back(fake::TcpRow(2, fake::Address(127, 0, 0, 1), static_cast<uint16_t>(20000 + i), 0, 0));
    fake::SetTcpRows(std::move(rows));
}

size_t TcpCallCount()
{
    return fake::TcpCalls().size();
}

}  // namespace scripted
