#include "bench/windows/BareTables.h"

#include <windows.h>
#include <winsock2.h>

#include <iphlpapi.h>

#include <vector>

unsigned long ReadBareTables()
{
    unsigned long rows = 0;
    ULONG size = 0;
    if (GetTcpTable(nullptr, &size, TRUE) == ERROR_INSUFFICIENT_BUFFER) {
        std::vector<unsigned char> table(size);
        if (GetTcpTable(reinterpret_cast<PMIB_TCPTABLE>(table.data()), &size, TRUE) == NO_ERROR)
            rows += reinterpret_cast<PMIB_TCPTABLE>(table.data())->dwNumEntries;
    }
    size = 0;
    if (GetUdpTable(nullptr, &size, TRUE) == ERROR_INSUFFICIENT_BUFFER) {
        std::vector<unsigned char> table(size);
        if (GetUdpTable(reinterpret_cast<PMIB_UDPTABLE>(table.data()), &size, TRUE) == NO_ERROR)
            rows += reinterpret_cast<PMIB_UDPTABLE>(table.data())->dwNumEntries;
    }
    return rows;
}
