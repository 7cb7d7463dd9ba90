#pragma once
// Index of the grid rows written since the last clear, by the four texts the duplicate test
// compares (local port, remote address, remote port, state name). It holds row indexes and
// compares against the grid's own cells, so no key text is built per record.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "common/SpareCapacity.h"
#include "net/IPHelper.h"

class TStringGrid;

class TConnectionIndex final {
public:
    // Names the contents of a list of records (TConnectionSnapshot takes a new one for each
    // write of its list; no generation is used twice). What the index learns of a record is
    // kept for the generation it was learnt in and trusted in no other. 0: a record of no
    // list, of which nothing is kept.
    using TGeneration = uint64_t;

    explicit TConnectionIndex(const TStringGrid& grid);

    // Forgets every row; keeps the table's storage unless it has long been far larger than
    // the rows written between clears.
    void Clear();
    // Adds a row whose cells have just been written; `written`, when given, is the record
    // whose texts they are, read instead of the cells, of list generation `generation`.
    // Inline when the record is the one Contains just looked up and did not find: its hash
    // and free slot are taken as they are.
    void AddRow(int row, const TTcpConnStatus* written = nullptr, TGeneration generation = 0)
    {
        if (written != nullptr && written == looked_.Record && generation != 0 &&
            generation == looked_.Generation && looked_.FreeSlot != kNoSlot &&
            (count_ + 1) * 2 <= slots_.size()) {
            slots_[looked_.FreeSlot] = MakeSlot(row, looked_.Hash);
            ++count_;
            looked_.Record = nullptr;  // the slots change: the lookup's free slot is no longer free
            return;
        }
        AddRowProbing(row, written, generation);
    }
    // Whether a row below RowCount holds the record's four texts. Rows not written since
    // the clear (the open row among them) are empty, so four empty texts always match.
    // `upcoming`: the records of the same list to be looked up next, in order; the index
    // fetches their slots ahead, so that a pass over a list does not wait on memory record by
    // record. `generation`: the list's, for the record and `upcoming`.
    bool Contains(const TTcpConnStatus& record, std::span<const TTcpConnStatus> upcoming = {},
        TGeneration generation = 0);

private:
    void AddRowProbing(int row, const TTcpConnStatus* written, TGeneration generation);
    struct TKey {
        std::string_view LocalPort, RemoteAddress, RemotePort, StateName;
        bool operator==(const TKey&) const = default;
    };
    TKey RowKey(int row) const;
    static uint32_t Hash(const TKey& key);
    // The hashes of a row's cells and of a record's texts, out of line: the callers' own paths
    // take a hash made before.
    uint32_t RowHash(int row) const;
    static uint32_t RecordTextsHash(const TTcpConnStatus& record);
    bool RowHolds(int row, const TTcpConnStatus& record) const;
    uint32_t RecordHash(const TTcpConnStatus& record, TGeneration generation) const;
    void FetchAhead(std::span<const TTcpConnStatus> upcoming, TGeneration generation);
    static TKey RecordKey(const TTcpConnStatus& record)
    {
        return {record.LocalPort, record.RemoteAddress, record.RemotePort, record.StateName};
    }
    void Grow();

    // Open addressing with linear probing. A slot holds a row (low half) and its hash (high
    // half) side by side, so a probe touches one cache line; a free slot holds row -1, which
    // no row has (and hash 0: a fill of two different halves is a plain vector loop).
    using TSlot = uint64_t;
    static constexpr TSlot kFree = 0xFFFFFFFFu;
    static TSlot MakeSlot(int row, uint32_t hash) { return TSlot {hash} << 32 | static_cast<uint32_t>(row); }
    static int SlotRow(TSlot slot) { return static_cast<int>(static_cast<uint32_t>(slot)); }
    static uint32_t SlotHash(TSlot slot) { return static_cast<uint32_t>(slot >> 32); }
    const TStringGrid& grid_;
    std::vector<TSlot> slots_;
    size_t count_ = 0;
    TSpareCapacity spareSlots_;
    // The record Contains looked up last, with its list's generation: its hash and, when it
    // was not found, the free slot its probe ended at. The AddRow that writes the same
    // record of the same generation next takes both; any change of the slots forgets them.
    static constexpr size_t kNoSlot = ~size_t {0};
    struct TLookup {
        const TTcpConnStatus* Record = nullptr;
        TGeneration Generation = 0;
        uint32_t Hash = 0;
        size_t FreeSlot = kNoSlot;
    };
    TLookup looked_;
    // Hashes of the records fetched ahead, each at the entry of its place in memory: the
    // records of one list take the entries in turn. A lookup kAhead - 1 records on is
    // fetched while this one is answered.
    static constexpr size_t kAhead = 8;
    struct TAheadHash {
        const TTcpConnStatus* Record = nullptr;
        TGeneration Generation = 0;
        uint32_t Hash = 0;
    };
    // A record's address shifted by the trailing zero bits of the record's size: records in a
    // row step it by an odd number, so any kAhead of them in a row take kAhead entries.
    static size_t AheadEntry(const TTcpConnStatus* record)
    {
        return (reinterpret_cast<uintptr_t>(record) >> std::countr_zero(sizeof(TTcpConnStatus))) % kAhead;
    }
    std::array<TAheadHash, kAhead> ahead_ {};
};
