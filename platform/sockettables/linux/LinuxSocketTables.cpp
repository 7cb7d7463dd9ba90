// The contract's two operations on Linux. One kernel dump serves a size query and the read
// that follows it (TableHandOver). Each table has its own lock, rows and sock_diag transport,
// so both may be called from any thread, the two tables at once.

#include <memory>
#include <vector>

#include "platform/sockettables/SocketTables.h"
#include "platform/sockettables/kit/ErrnoResults.h"
#include "platform/sockettables/kit/HandOver.h"
#include "platform/sockettables/kit/RowOrder.h"
#include "platform/sockettables/linux/procnet/ProcNet.h"
#include "platform/sockettables/linux/sockdiag/Dump.h"
#include "platform/sockettables/linux/sockdiag/Missing.h"

namespace {

using sockettables::TableKind;

// One of the kernel's tables: its own sock_diag transport and sort storage.
class KernelTable final : public sockettables::TableSource {
public:
    explicit KernelTable(TableKind kind) : kind_(kind) { }

    uint32_t ReadRows(std::vector<MIB_TCPROW>& rows) override
    {
        const uint32_t result =
            sockettables::DumpInetTable(sockettables::TransportInUse(*transport_), kind_, rows);
        if (sockettables::DiagMissing(result))
            return sockettables::ReadProcNet(kind_, rows);
        return result;
    }

    void WriteRows(std::vector<MIB_TCPROW>& rows, bool order, void* table) override
    {
        if (order && kind_ == TableKind::Tcp) {
            sockettables::WriteSortedTcpTable(rows, scratch_, table);
            return;
        }
        if (order)
            sockettables::SortRows(rows, scratch_);
        sockettables::WriteTable(kind_, rows, table);
    }

private:
    const TableKind kind_;
    const std::unique_ptr<sockettables::DiagTransport> transport_ = sockettables::MakeKernelTransport();
    sockettables::SortScratch scratch_;  // this table's: sized for its rows, not the other's
};

KernelTable tcpRows {TableKind::Tcp};
KernelTable udpRows {TableKind::Udp};
sockettables::TableHandOver tcpTable {tcpRows, TableKind::Tcp};
sockettables::TableHandOver udpTable {udpRows, TableKind::Udp};

}  // namespace

ULONG sockettables::GetTcpTable(PMIB_TCPTABLE table, PULONG size, BOOL order)
{
    return tcpTable.Get(table, size, order != 0);
}

ULONG sockettables::GetUdpTable(PMIB_UDPTABLE table, PULONG size, BOOL order)
{
    return udpTable.Get(table, size, order != 0);
}

// No answer here means that the table changed while it was read: ERROR_NOT_ENOUGH_MEMORY
// stands for ENOMEM or ENOBUFS from the kernel, a failed allocation or a table too large for
// the contract, and a second dump meets each of them again (each size query is a dump).
bool TableChangedWhileRead(uint32_t)
{
    return false;
}
