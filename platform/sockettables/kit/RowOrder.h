#pragma once
// Rows of a dump sorted as the contract's tables (TableLayout.h lays them out).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/SpareCapacity.h"
#include "platform/sockettables/SocketTables.h"
#include "platform/sockettables/kit/KeptRows.h"
#include "platform/sockettables/kit/TableLayout.h"
#include "platform/sockettables/linux/TcpStates.h"

namespace sockettables {

// The rows a sort lays out between its passes. Each table keeps its own from sort to sort,
// so its storage is sized for that table and is given back only after a spike of that table.
class SortScratch final {
public:
    // The scratch rows, as many as `rows`.
    std::vector<MIB_TCPROW>& For(size_t rows);
    std::vector<MIB_TCPROW>& Rows() { return rows_; }

private:
    std::vector<MIB_TCPROW> rows_;
    TSpareCapacity spare_ {kKeptTableRows};
};

// Sorts in place by local address, local port, remote address, remote port, each compared
// as a number in network order (10.0.0.1 before 127.0.0.1), then by state code. The tie rule:
// that order covers the whole row, so rows it cannot tell apart are identical, and the order in
// which the kernel gave the rows (a dump of both families interleaves them) never shows; an
// IPv4 row and a mapped row with the same ends and state are the same row. `rows` may trade
// its storage with the scratch's, which is the same table's.
void SortRows(std::vector<MIB_TCPROW>& rows, SortScratch& scratch);

// SortRows, then WriteTable of the TCP table, in one: the sort's last pass writes the table.
// `rows` is left in no particular order.
void WriteSortedTcpTable(std::vector<MIB_TCPROW>& rows, SortScratch& scratch, void* table);

}  // namespace sockettables
