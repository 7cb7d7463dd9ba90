// The TCP snapshot: the listening and established entries of the TCP table as records.

#include "net/IPHelper.h"
#include "net/TableBuffer.h"
#include "platform/sockettables/SocketTables.h"

namespace {

constexpr bool IsTaken(uint32_t state)
{
    return state == MIB_TCP_STATE_LISTEN || state == MIB_TCP_STATE_ESTAB;
}

std::string PortText(uint32_t field)
{
    return PortToServiceText(static_cast<int32_t>(SwapPortBytes(field)));
}

std::string StateText(uint32_t state)
{
    // IsTaken: 2 or 5, each a text of known length.
    if (state == MIB_TCP_STATE_LISTEN)
        return std::string(TcpStateNames[MIB_TCP_STATE_LISTEN - 1]);
    return std::string(TcpStateNames[MIB_TCP_STATE_ESTAB - 1]);
}

TTcpConnStatus MakeRecord(const MIB_TCPROW& row)
{
    if (row.dwRemoteAddr != 0) {
        return {FormatIpAddress(row.dwLocalAddr), PortText(row.dwLocalPort),
            FormatIpAddress(row.dwRemoteAddr), PortText(row.dwRemotePort), StateText(row.dwState)};
    }
    return {
        FormatIpAddress(row.dwLocalAddr), PortText(row.dwLocalPort), "...", "...", StateText(row.dwState)};
}

// Converts to the record it describes, so that the list makes the record in its own storage:
// each text is made straight into its field, and none is moved.
struct TRecordOf {
    const MIB_TCPROW& row;
    operator TTcpConnStatus() const { return MakeRecord(row); }
};

}  // namespace

void ReadTcpConnections(std::vector<TTcpConnStatus>* list)
{
    if (list == nullptr) {
        return;
    }
    list->clear();

    const TableRead read = ReadSortedTable(&GetTcpTable);
    if (!read.table || read.result != NO_ERROR) {
        return;
    }
    const TableBuffer& table = *read.table;
    const int32_t count = table.Count();
    if (count <= 0 || !table.Holds(count, sizeof(MIB_TCPROW), read.size)) {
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
            list->emplace_back(TRecordOf {row});
        }
    }
}
