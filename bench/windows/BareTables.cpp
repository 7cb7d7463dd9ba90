#include "bench/windows/BareTables.h"

#include <winsock2.h>

#include <ws2tcpip.h>

#include <windows.h>

#include <iphlpapi.h>

#include <vector>

namespace {

// A size query and a read into a fresh buffer; the rows read, 0 when the table gave none.
template <typename Table> unsigned long ReadBare(ULONG(WINAPI* read)(Table*, PULONG, BOOL))
{
    ULONG size = 0;
    if (read(nullptr, &size, TRUE) != ERROR_INSUFFICIENT_BUFFER)
        return 0;
    std::vector<unsigned char> table(size);
    if (read(reinterpret_cast<Table*>(table.data()), &size, TRUE) != NO_ERROR)
        return 0;
    return reinterpret_cast<const Table*>(table.data())->dwNumEntries;
}

}  // namespace

unsigned long ReadBareTables()
{
    return ReadBare(&GetTcpTable) + ReadBare(&GetTcp6Table) + ReadBare(&GetUdpTable) +
        ReadBare(&GetUdp6Table);
}
