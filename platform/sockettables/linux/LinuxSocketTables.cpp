// The contract's two operations on Linux. One kernel dump serves a size query and the read
// that follows it: the size query dumps and keeps the rows, the read hands them over.
// Each table has its own lock, rows and sock_diag transport, so both may be called from
// any thread, the two tables at once.

#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "common/SpareCapacity.h"
#include "platform/memory/FreedMemory.h"
#include "platform/sockettables/SocketTables.h"
#include "platform/sockettables/linux/DiagDump.h"
#include "platform/sockettables/linux/ProcNet.h"
#include "platform/sockettables/linux/ResultCodes.h"
#include "platform/sockettables/linux/TableLayout.h"

namespace {

using sockettables::TableKind;

struct PendingTable {
    std::mutex lock;
    const std::unique_ptr<sockettables::DiagTransport> transport = sockettables::MakeKernelTransport();
    std::vector<MIB_TCPROW> rows;  // reused from call to call: no allocation per refresh
    TSpareCapacity spare {kKeptTableRows};  // gives the rows' storage back after a spike
    sockettables::SortScratch scratch;  // this table's: sized for its rows, not the other's
    bool pending = false;  // rows of a dump that no read has taken yet
    bool sorted = false;
};

PendingTable tcpTable;
PendingTable udpTable;

uint32_t ReadRows(PendingTable& state, TableKind kind)
{
    const uint32_t result =
        sockettables::DumpInetTable(sockettables::TransportInUse(*state.transport), kind, state.rows);
    if (sockettables::IsUnsupported(result))
        return sockettables::ReadProcNet(kind, state.rows);
    return result;
}

uint32_t GetTable(PendingTable& state, TableKind kind, void* table, uint32_t* size, bool order)
{
    if (size == nullptr)
        return ERROR_INVALID_PARAMETER;
    std::lock_guard guard(state.lock);
    try {
        const bool sizeQuery = table == nullptr;
        // A size query always starts from a fresh dump; a read takes the pending one.
        if (sizeQuery || !state.pending) {
            state.pending = false;
            if (const uint32_t result = ReadRows(state, kind); result != NO_ERROR)
                return result;
            state.pending = true;
            state.sorted = false;
        }
        const uint64_t bytes = sockettables::TableBytes(kind, state.rows.size());
        if (bytes == 0) {
            state.pending = false;
            state.rows.clear();
            return ERROR_NOT_ENOUGH_MEMORY;
        }
        if (sizeQuery || *size < bytes) {
            *size = static_cast<uint32_t>(bytes);
            return ERROR_INSUFFICIENT_BUFFER;
        }
        if (order && !state.sorted && kind == TableKind::Tcp) {
            sockettables::WriteSortedTcpTable(state.rows, state.scratch, table);
        } else {
            if (order && !state.sorted)
                sockettables::SortRows(state.rows, state.scratch);
            sockettables::WriteTable(kind, state.rows, table);
        }
        state.pending = false;
        const size_t handed = state.rows.size();
        state.rows.clear();
        if (const size_t keep = state.spare.Review(state.rows.capacity(), handed))
            ShrinkCapacity(state.rows, keep);
        return NO_ERROR;
    } catch (const std::bad_alloc&) {
        state.pending = false;
        state.rows.clear();
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

}  // namespace

ULONG sockettables::GetTcpTable(PMIB_TCPTABLE table, PULONG size, BOOL order)
{
    return GetTable(tcpTable, TableKind::Tcp, table, size, order != 0);
}

ULONG sockettables::GetUdpTable(PMIB_UDPTABLE table, PULONG size, BOOL order)
{
    return GetTable(udpTable, TableKind::Udp, table, size, order != 0);
}

// No answer here means that the table changed while it was read: ERROR_NOT_ENOUGH_MEMORY
// stands for ENOMEM or ENOBUFS from the kernel, a failed allocation or a table too large for
// the contract, and a second dump meets each of them again (each size query is a dump).
bool TableChangedWhileRead(uint32_t)
{
    return false;
}
