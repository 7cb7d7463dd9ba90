#pragma once
// Index of the grid rows written since the last clear, by the four texts the duplicate test
// compares (local port, remote address, remote port, state name). It holds row indexes and
// compares against the grid's own cells, so no key text is built per record.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "net/IPHelper.h"

class TStringGrid;

class TConnectionIndex final {
public:
    explicit TConnectionIndex(const TStringGrid& grid);

    // Forgets every row; keeps the table's storage.
    void Clear();
    // Adds a row whose cells have just been written; `written`, when given, is the record
    // whose texts they are (its hash may be known already).
    void AddRow(int row, const TTcpConnStatus* written = nullptr);
    // A hint that the record is looked up soon: its slot is fetched into the cache ahead and
    // its hash kept for that lookup until EndLookAhead.
    void LookAhead(const TTcpConnStatus& record);
    void EndLookAhead();
    // Whether a row below RowCount holds the record's four texts. Rows not written since
    // the clear (the open row among them) are empty, so four empty texts always match.
    bool Contains(const TTcpConnStatus& record) const;

private:
    struct TKey {
        std::string_view LocalPort, RemoteAddress, RemotePort, StateName;
        bool operator==(const TKey&) const = default;
    };
    TKey RowKey(int row) const;
    static uint32_t Hash(const TKey& key);
    static TKey RecordKey(const TTcpConnStatus& record);
    uint32_t RecordHash(const TTcpConnStatus& record) const;
    void Grow();

    // Open addressing with linear probing; a slot holds a row and its hash side by side,
    // so a probe touches one cache line.
    struct TSlot {
        int32_t Row;
        uint32_t Hash;
    };
    static constexpr int32_t kFree = -1;
    const TStringGrid& grid_;
    std::vector<TSlot> slots_;
    size_t count_ = 0;
    struct TAhead {
        const TTcpConnStatus* Record = nullptr;
        uint32_t Hash = 0;
    };
    TAhead ahead_[2];  // the records last looked ahead at, newest first
};
