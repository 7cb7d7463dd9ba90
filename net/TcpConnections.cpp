// The TCP snapshot: the listening and established entries of the TCP table as records.

#include <cstddef>
#include <string_view>

#include "common/TextStore.h"
#include "net/IPHelper.h"
#include "net/RecordTexts.h"
#include "platform/sockettables/ListedStates.h"
#include "platform/sockettables/SocketTables.h"
#include "platform/sockettables/reader/ReadChangingTable.h"

namespace {

static_assert(ListeningStateName == TcpStateNames[MIB_TCP_STATE_LISTEN - 1]);
static_assert(EstablishedStateName == TcpStateNames[MIB_TCP_STATE_ESTAB - 1]);

int32_t PortOf(uint32_t field)
{
    return static_cast<int32_t>(SwapPortBytes(field));
}

// The words of the local and remote addresses met last, and of the local port.
struct TLastWords {
    TLastAddressWords Local, Remote;
    TLastPortWord LocalPort;
};

// Writes the row's texts over the record's: a record the last snapshot left holds texts of
// the same lengths, mostly, and takes the new bytes in place.
void FillRecord(TTcpConnStatus& record, const MIB_TCPROW& row, TLastWords& last)
{
    StoreIpAddress(record.LocalAddress, row.dwLocalAddr, last.Local.Of(row.dwLocalAddr));
    StoreServiceText(record.LocalPort, PortOf(row.dwLocalPort), last.LocalPort);
    if (row.dwRemoteAddr != 0) {
        StoreIpAddress(record.RemoteAddress, row.dwRemoteAddr, last.Remote.Of(row.dwRemoteAddr));
        StoreServiceText(record.RemotePort, PortOf(row.dwRemotePort));
    } else {
        StoreText(record.RemoteAddress, NoRemoteEndText);
        StoreText(record.RemotePort, NoRemoteEndText);
    }
    // Each state text with a copy of its own fixed length.
    if (row.dwState == MIB_TCP_STATE_LISTEN)
        StoreText(record.StateName, ListeningStateName);
    else
        StoreText(record.StateName, EstablishedStateName);
}

// Fills the list's first records from the table; returns how many, 0 when the table could
// not be read.
size_t FillRecords(std::vector<TTcpConnStatus>& list)
{
    const TableRead read = ReadSortedTable(&sockettables::GetTcpTable);
    if (!read.table || read.result != NO_ERROR) {
        return 0;
    }
    const TableBuffer& table = *read.table;
    const int32_t count = table.Count();
    if (count <= 0 || !table.Holds<MIB_TCPTABLE>(count, read.size)) {
        return 0;  // empty, or a count that claims more rows than were handed over
    }

    const auto rows = static_cast<size_t>(count);
    if (list.capacity() < rows) {
        size_t taken = 0;
        for (size_t i = 0; i < rows; ++i) {
            taken += sockettables::IsListedTcpState(table.RowAt<MIB_TCPTABLE>(i).dwState) ? 1 : 0;
        }
        list.reserve(taken);
    }
    size_t filled = 0;
    size_t kept = list.size();
    TLastWords last;
    for (size_t i = 0; i < rows; ++i) {
        const auto row = table.RowAt<MIB_TCPTABLE>(i);
        if (!sockettables::IsListedTcpState(row.dwState)) {
            continue;
        }
        if (filled == kept) {
            list.emplace_back();
            ++kept;
        }
        FillRecord(list[filled++], row, last);
    }
    return filled;
}

}  // namespace

void ReadTcpConnections(std::vector<TTcpConnStatus>* list)
{
    if (list == nullptr) {
        return;
    }
    // The records already in the list are written over, not made anew; those left over go.
    const size_t filled = FillRecords(*list);
    list->erase(list->begin() + static_cast<std::ptrdiff_t>(filled), list->end());
}
