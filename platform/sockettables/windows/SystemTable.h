#pragma once
// One of the contract's tables on Windows, over two of the IP helper library's tables: the
// IPv4 one and the IPv6 one, whose IPv4 connections it merges in (SystemRows.h).
//
// It makes no retries of its own: the readers' policy (reader/ReadChangingTable.h) is the one retry layer, so
// each call of the contract makes at most one call of each system table, and the bound of a
// reader's calls is the bound of each system table's.
//   - The size query asks both system tables their sizes and answers ERROR_INSUFFICIENT_BUFFER
//     with a size that holds the merged table of as many rows as the buffers it will read them
//     into hold (an upper bound: every IPv6 row counted). A system size query that fails makes
//     it fail with that answer.
//   - The read reads both system tables into buffers of its own, each the largest size the
//     system gave since the last size query with the readers' headroom (kit/Headroom.h), and
//     writes the merged table. A system read that answers ERROR_INSUFFICIENT_BUFFER makes it
//     answer so with the size that holds the merged table at the sizes now known. A system
//     read that fails makes it fail with that answer, so that the reader reports the system's
//     own code (ERROR_INVALID_DATA for a table whose count claims more than it holds). A
//     buffer too small for the merged table: ERROR_INSUFFICIENT_BUFFER with the size it needs.
//   - The IPv6 table answering ERROR_NOT_SUPPORTED, at either call, is a machine without IPv6:
//     the IPv4 rows alone (after such a size query, the reads that follow leave it unasked).
//     Any other failure of either table is the call's: never a table without one family's rows.
// The sizes it keeps make a read cheaper, never its answer different: a read without a size
// query before it still answers as the contract says.

#include <cstdint>
#include <mutex>
#include <vector>

#include "common/SpareCapacity.h"
#include "platform/sockettables/SocketTables.h"
#include "platform/sockettables/kit/KeptRows.h"
#include "platform/sockettables/kit/TableLayout.h"
#include "platform/sockettables/windows/SystemRows.h"
#include "platform/sockettables/windows/SystemTableCalls.h"

namespace sockettables {

class SystemTable final {
public:
    SystemTable(TableKind kind, const SystemTableShape& ipv4, const SystemTableShape& ipv6);
    SystemTable(const SystemTable&) = delete;
    SystemTable& operator=(const SystemTable&) = delete;

    // The contract's operation over `calls`: `table` nullptr is the size query. Calls are
    // serialised by a lock of the table's own.
    ULONG Get(const SystemTableCalls& calls, void* table, PULONG size);

private:
    // One system table: what it said of its size, and the buffer it is read into.
    struct Source {
        explicit Source(const SystemTableShape& ofTable);

        const SystemTableShape& shape;
        uint32_t largest = 0;  // the largest size it gave since the last size query
        uint32_t wanted = 0;  // the size of its next read's buffer: `largest` with headroom
        std::vector<unsigned char> buffer;  // kept from read to read
        TSpareCapacity spare;  // gives the buffer back after a spike
    };

    ULONG SizeQuery(const SystemTableCalls& calls, PULONG size);
    ULONG Read(const SystemTableCalls& calls, void* table, PULONG size);
    // NO_ERROR with its rows appended to `rows`, ERROR_INSUFFICIENT_BUFFER with its size
    // learnt, or the system's failure.
    static ULONG ReadSource(const SystemTableCalls& calls, Source& source, std::vector<MIB_TCPROW>& rows);
    // ERROR_INSUFFICIENT_BUFFER with the size that holds the merged table at the sizes known.
    ULONG AnswerSize(PULONG size) const;
    void Release();

    std::mutex lock_;
    const TableKind kind_;
    Source ipv4_;
    Source ipv6_;
    bool ipv6Missing_ = false;  // the last size query's IPv6 table said there is no IPv6
    std::vector<MIB_TCPROW> rows_;  // reused from read to read: no allocation per refresh
    std::vector<MIB_TCPROW> mapped_;  // the IPv6 table's IPv4 rows
    TSpareCapacity rowsSpare_ {kKeptTableRows};
    TSpareCapacity mappedSpare_ {kKeptTableRows};
};

}  // namespace sockettables
