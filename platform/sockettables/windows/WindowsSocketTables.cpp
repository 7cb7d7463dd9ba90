// The contract's two operations on Windows: the IP helper library's IPv4 tables with the IPv4
// connections of its IPv6 tables merged in (SystemRows.h). One reading of the system's
// tables serves a size query and the read that follows it (TableHandOver).

#include <vector>

#include "common/SpareCapacity.h"
#include "platform/memory/FreedMemory.h"
#include "platform/sockettables/SocketTables.h"
#include "platform/sockettables/kit/HandOver.h"
#include "platform/sockettables/kit/KeptRows.h"
#include "platform/sockettables/windows/SystemRows.h"
#include "platform/sockettables/windows/SystemTableCalls.h"

namespace {

using sockettables::TableKind;

sockettables::SystemTableCalls calls {::GetTcpTable, ::GetTcp6Table, ::GetUdpTable, ::GetUdp6Table};

// One of the system's tables. Its rows come in the system's order, merged, whether or not the
// caller asks for order: the system is always asked for its sorted tables.
class SystemTable final : public sockettables::TableSource {
public:
    explicit SystemTable(TableKind kind) : kind_(kind) { }

    uint32_t ReadRows(std::vector<MIB_TCPROW>& rows) override
    {
        const uint32_t result = kind_ == TableKind::Tcp ? sockettables::ReadTcpRows(calls, rows, mapped_)
                                                        : sockettables::ReadUdpRows(calls, rows, mapped_);
        const size_t used = mapped_.size();
        mapped_.clear();
        if (const size_t keep = spare_.Review(mapped_.capacity(), used))
            ShrinkCapacity(mapped_, keep);
        return result;
    }

    void WriteRows(std::vector<MIB_TCPROW>& rows, bool, void* table) override
    {
        sockettables::WriteTable(kind_, rows, table);
    }

private:
    const TableKind kind_;
    std::vector<MIB_TCPROW> mapped_;  // the IPv6 table's IPv4 rows, kept from reading to reading
    TSpareCapacity spare_ {sockettables::kKeptTableRows};  // gives their storage back after a spike
};

SystemTable tcpRows {TableKind::Tcp};
SystemTable udpRows {TableKind::Udp};
sockettables::TableHandOver tcpTable {tcpRows, TableKind::Tcp};
sockettables::TableHandOver udpTable {udpRows, TableKind::Udp};

}  // namespace

sockettables::SystemTableCalls sockettables::ReplaceSystemTableCalls(const SystemTableCalls& replacement)
{
    const SystemTableCalls replaced = calls;
    calls = replacement;
    return replaced;
}

ULONG sockettables::GetTcpTable(PMIB_TCPTABLE table, PULONG size, BOOL order)
{
    return tcpTable.Get(table, size, order != 0);
}

ULONG sockettables::GetUdpTable(PMIB_UDPTABLE table, PULONG size, BOOL order)
{
    return udpTable.Get(table, size, order != 0);
}
