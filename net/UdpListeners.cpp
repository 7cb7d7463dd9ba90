// The UDP listener lines: "%15s : %-6s" of address text and port text, one per entry.

#include "net/IPHelper.h"
#include "platform/sockettables/SocketTables.h"
#include "platform/sockettables/reader/ReadChangingTable.h"

namespace {

// The line form into a reused buffer, so lines cost no allocation of their own here.
void MakeLine(const MIB_UDPROW& row, std::string& line)
{
    const std::string address = FormatIpAddress(row.dwLocalAddr);
    const std::string port = PortToServiceText(static_cast<int32_t>(SwapPortBytes(row.dwLocalPort)));
    line.clear();
    if (address.size() < 15) {
        line.append(15 - address.size(), ' ');
    }
    line += address;
    line += " : ";
    line += port;
    if (port.size() < 6) {
        line.append(6 - port.size(), ' ');
    }
}

}  // namespace

void ReadUdpListeners(TStrings* lines)
{
    if (lines == nullptr) {
        return;
    }
    lines->Clear();

    const TableRead read = ReadSortedTable(&sockettables::GetUdpTable);
    if (!read.table) {
        return;
    }
    if (read.result != NO_ERROR) {
        lines->Add(SystemErrorText(read.result));
        return;
    }
    const TableBuffer& table = *read.table;
    const int32_t count = table.Count();
    if (count <= 0) {
        lines->Add("no entries.");
        return;
    }
    if (!table.Holds<MIB_UDPTABLE>(count, read.size)) {
        lines->Add(SystemErrorText(ERROR_INVALID_DATA));  // count claims more than was handed over
        return;
    }

    std::string line;
    line.reserve(32);
    for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
        MakeLine(table.RowAt<MIB_UDPTABLE>(i), line);
        lines->Add(line);
    }
}
