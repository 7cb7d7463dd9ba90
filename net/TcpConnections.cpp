// The TCP snapshot: the listening and established entries of the TCP table as records.

#include "net/IPHelper.h"
#include "net/TableBuffer.h"
#include "platform/sockettables/SocketTables.h"

namespace {

constexpr bool IsTaken(uint32_t state)
{
    return state == MIB_TCP_STATE_LISTEN || state == MIB_TCP_STATE_ESTAB;
}

TTcpConnStatus MakeRecord(const MIB_TCPROW& row)
{
    TTcpConnStatus record;
    record.LocalAddress = FormatIpAddress(row.dwLocalAddr);
    record.LocalPort = PortToServiceText(static_cast<int32_t>(SwapPortBytes(row.dwLocalPort)));
    if (row.dwRemoteAddr != 0) {
        record.RemoteAddress = FormatIpAddress(row.dwRemoteAddr);
        record.RemotePort = PortToServiceText(static_cast<int32_t>(SwapPortBytes(row.dwRemotePort)));
    } else {
        record.RemoteAddress = "...";
        record.RemotePort = "...";
    }
    record.StateName = TcpStateNames[row.dwState - 1];  // IsTaken: 2 or 5
    return record;
}

}  // namespace

void ReadTcpConnections(std::vector<TTcpConnStatus>* list)
{
    if (list == nullptr) {
        return;
    }
    list->clear();

    ULONG size = 0;
    if (GetTcpTable(nullptr, &size, true) != ERROR_INSUFFICIENT_BUFFER || !HoldsTableCount(size)) {
        return;
    }
    TableBuffer table(size);
    if (GetTcpTable(static_cast<PMIB_TCPTABLE>(table.Data()), &size, true) != NO_ERROR) {
        return;
    }
    const int32_t count = table.Count();
    if (count <= 0 || !table.Holds(count, sizeof(MIB_TCPROW), size)) {
        return;  // empty, or a count that claims more rows than were handed over
    }

    const auto rows = static_cast<size_t>(count);
    size_t taken = 0;
    for (size_t i = 0; i < rows; ++i) {
        taken += IsTaken(table.RowAt<MIB_TCPROW>(i).dwState) ? 1 : 0;
    }
    list->reserve(taken);
    for (size_t i = 0; i < rows; ++i) {
        const auto row = table.RowAt<MIB_TCPROW>(i);
        if (IsTaken(row.dwState)) {
            list->push_back(MakeRecord(row));
        }
    }
}
