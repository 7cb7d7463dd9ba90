#pragma once
// The order of the contract's sorted tables, and the sort and merge that give it
// (TableLayout.h lays the rows out).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/SpareCapacity.h"
#include "platform/sockettables/SocketTables.h"
#include "platform/sockettables/kit/KeptRows.h"
#include "platform/sockettables/kit/TableLayout.h"

namespace sockettables {

// Two rows in the tables' order by their ends: local address, local port, remote address,
// remote port, each compared as a number (10.0.0.1 before 127.0.0.1).
bool InTableOrder(const MIB_TCPROW& a, const MIB_TCPROW& b);
// The same, then by state code: an order of the whole row, in which rows it cannot tell apart
// are identical.
bool InRowOrder(const MIB_TCPROW& a, const MIB_TCPROW& b);

// Merges `mapped`, the IPv4 rows of IPv6 sockets in any order (left in no particular order), into
// `rows`, IPv4 rows in a system's own order, which they keep among themselves whatever it is: each
// mapped row by the tables' order of its ends, after an IPv4 row with the same ends.
void MergeMappedRows(std::vector<MIB_TCPROW>& rows, std::vector<MIB_TCPROW>& mapped);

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

// Sorts in place by InRowOrder. The tie rule:
// that order covers the whole row, so rows it cannot tell apart are identical, and the order in
// which the kernel gave the rows (a dump of both families interleaves them) never shows; an
// IPv4 row and a mapped row with the same ends and state are the same row. `rows` may trade
// its storage with the scratch's, which is the same table's.
void SortRows(std::vector<MIB_TCPROW>& rows, SortScratch& scratch);

// SortRows, then WriteTable of the TCP table, in one: the sort's last pass writes the table.
// `rows` is left in no particular order.
void WriteSortedTcpTable(std::vector<MIB_TCPROW>& rows, SortScratch& scratch, void* table);

}  // namespace sockettables
