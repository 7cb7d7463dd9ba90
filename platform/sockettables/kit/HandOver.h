#pragma once
// One reading of the system's rows serves a size query and the read that follows it: the size
// query reads the rows and keeps them, the read hands them over. So a refresh reads the
// system's tables once, and the read's table is the one whose size the query gave.

#include <cstdint>
#include <mutex>
#include <vector>

#include "common/SpareCapacity.h"
#include "platform/sockettables/SocketTables.h"
#include "platform/sockettables/kit/KeptRows.h"
#include "platform/sockettables/kit/TableLayout.h"

namespace sockettables {

// What a backend gives the hand-over: the system's rows of one table, and their layout.
class TableSource {
public:
    virtual ~TableSource() = default;
    // Reads the table's current rows into `rows`, which is empty. NO_ERROR, or the result
    // code of a failed reading (then `rows` is not used).
    virtual uint32_t ReadRows(std::vector<MIB_TCPROW>& rows) = 0;
    // Writes `rows` as the table at `table`, which holds TableBytes of them, sorted when
    // `order`. May leave `rows` in any order.
    virtual void WriteRows(std::vector<MIB_TCPROW>& rows, bool order, void* table) = 0;
};

// One of the contract's operations over a source. Calls are serialised by a lock of the
// table's own, so the operation may be called from any thread; the source is only ever
// called under it.
class TableHandOver final {
public:
    TableHandOver(TableSource& source, TableKind kind) : source_(source), kind_(kind) { }
    TableHandOver(const TableHandOver&) = delete;
    TableHandOver& operator=(const TableHandOver&) = delete;

    // The contract's operation: `table` nullptr is the size query.
    ULONG Get(void* table, PULONG size, bool order);

private:
    std::mutex lock_;
    TableSource& source_;
    const TableKind kind_;
    std::vector<MIB_TCPROW> rows_;  // reused from call to call: no allocation per refresh
    TSpareCapacity spare_ {kKeptTableRows};  // gives the rows' storage back after a spike
    bool pending_ = false;  // rows of a reading that no read has taken yet
};

}  // namespace sockettables
