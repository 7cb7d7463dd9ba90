#include "ui/ConnectionIndex.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "platform/controls/TStringGrid.h"
#include "platform/memory/FreedMemory.h"
#include "ui/GridColumns.h"

namespace {
constexpr size_t kInitialSlots = 1024;
}

TConnectionIndex::TConnectionIndex(const TStringGrid& grid)
    : grid_(grid),
      slots_(kInitialSlots, kFree),
      spareSlots_(kInitialSlots)
{
}

void TConnectionIndex::Clear()
{
    looked_ = {};
    // The rows since the last clear needed twice their count in slots.
    if (const size_t keep = spareSlots_.Review(slots_.size(), count_ * 2)) {
        try {
            std::vector<TSlot>(std::bit_ceil(keep), kFree).swap(slots_);
            count_ = 0;
            ReturnFreedMemory();
            return;
        } catch (const std::bad_alloc&) {
        }
    }
    if (count_ == 0)
        return;
    // Four slots a turn: a table of many rows has a few slots a row to free each refresh.
    TSlot* const slots = slots_.data();
    const size_t size = slots_.size();
    size_t i = 0;
    for (; i + 4 <= size; i += 4) {
        slots[i] = kFree;
        slots[i + 1] = kFree;
        slots[i + 2] = kFree;
        slots[i + 3] = kFree;
    }
    for (; i < size; ++i)
        slots[i] = kFree;
    count_ = 0;
}

TConnectionIndex::TKey TConnectionIndex::RowKey(int row) const
{
    return {grid_.Cells(colLocalPort, row), grid_.Cells(colRemoteAddress, row),
        grid_.Cells(colRemotePort, row), grid_.Cells(colStateName, row)};
}

namespace {

uint64_t Load64(const char* at)
{
    uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

uint32_t Load32(const char* at)
{
    uint32_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// A text as two words: up to 16 bytes are taken whole as two words that may overlap, read
// without a loop and never past the text's end. Longer texts (none that a connection row
// holds) fold in 16 bytes at a time, out of line.
struct TWords {
    uint64_t A = 0, B = 0;
};

[[gnu::noinline]] TWords LongTextWords(std::string_view text)
{
    TWords words;
    size_t at = 0;
    for (; text.size() - at > 16; at += 16) {
        words.A = (words.A ^ Load64(text.data() + at)) * 0x9e3779b97f4a7c15ULL;
        words.B = (words.B ^ Load64(text.data() + at + 8)) * 0xc2b2ae3d27d4eb4fULL;
    }
    words.A ^= Load64(text.data() + text.size() - 16);
    words.B ^= Load64(text.data() + text.size() - 8);
    return words;
}

[[gnu::always_inline]] inline TWords TextWords(std::string_view text)
{
    const char* at = text.data();
    const size_t n = text.size();
    if (n >= 8) {
        if (n > 16)
            return LongTextWords(text);
        return {Load64(at), Load64(at + n - 8)};
    }
    if (n >= 4)
        return {Load32(at), Load32(at + n - 4)};
    if (n > 0) {
        return {uint64_t {static_cast<unsigned char>(at[0])} |
                uint64_t {static_cast<unsigned char>(at[n / 2])} << 8 |
                uint64_t {static_cast<unsigned char>(at[n - 1])} << 16,
            0};
    }
    return {};
}

// The words of the three texts and the four lengths, each times a constant of its own, are
// summed, and the sum mixed so that the low bits that pick the slot depend on every byte. The
// products do not wait on each other. A state name is one of a few and its length tells them
// apart; equal hashes are compared whole anyway.
[[gnu::always_inline]] inline uint32_t HashTexts(std::string_view localPort, std::string_view remoteAddress,
    std::string_view remotePort, size_t stateLength)
{
    const TWords port = TextWords(localPort);
    const TWords address = TextWords(remoteAddress);
    const TWords remote = TextWords(remotePort);
    const uint64_t lengths = uint64_t {localPort.size()} ^ uint64_t { remoteAddress.size() } << 16 ^
        uint64_t { remotePort.size() } << 32 ^ uint64_t { stateLength } << 48;
    uint64_t h = port.A * 0x9e3779b97f4a7c15ULL + port.B * 0xc2b2ae3d27d4eb4fULL +
        address.A * 0x165667b19e3779f9ULL + address.B * 0xd6e8feb86659fd93ULL +
        remote.A * 0xff51afd7ed558ccdULL + remote.B * 0xc4ceb9fe1a85ec53ULL + lengths * 0x27d4eb2f165667c5ULL;
    h ^= h >> 32;
    h *= 0x94d049bb133111ebULL;
    h ^= h >> 29;
    return static_cast<uint32_t>(h);
}

}  // namespace

[[gnu::noinline]] uint32_t TConnectionIndex::Hash(const TKey& key)
{
    return HashTexts(key.LocalPort, key.RemoteAddress, key.RemotePort, key.StateName.size());
}

[[gnu::noinline]] uint32_t TConnectionIndex::RowHash(int row) const
{
    return Hash(RowKey(row));
}

[[gnu::noinline]] uint32_t TConnectionIndex::RecordTextsHash(const TTcpConnStatus& record)
{
    return HashTexts(record.LocalPort, record.RemoteAddress, record.RemotePort, record.StateName.size());
}

void TConnectionIndex::AddRowProbing(int row, const TTcpConnStatus* written, TGeneration generation)
{
    if ((count_ + 1) * 2 > slots_.size())
        Grow();
    const bool looked = written != nullptr && written == looked_.Record && generation != 0 &&
        generation == looked_.Generation;
    const uint32_t h = looked ? looked_.Hash : written ? RecordTextsHash(*written) : RowHash(row);
    size_t slot = looked ? looked_.FreeSlot : kNoSlot;
    looked_.Record = nullptr;  // the slots change: the lookup's free slot is no longer free
    if (slot == kNoSlot) {
        const size_t mask = slots_.size() - 1;
        for (slot = h & mask; slots_[slot] != kFree; slot = (slot + 1) & mask) { }
    }
    slots_[slot] = MakeSlot(row, h);
    ++count_;
}

[[gnu::noinline]] bool TConnectionIndex::RowHolds(int row, const TTcpConnStatus& record) const
{
    return RowKey(row) == RecordKey(record);
}

[[gnu::always_inline]] inline uint32_t TConnectionIndex::RecordHash(
    const TTcpConnStatus& record, TGeneration generation) const
{
    const TAheadHash& ahead = ahead_[AheadEntry(&record)];
    // Entries are made only for a generation other than 0.
    return ahead.Record == &record && ahead.Generation == generation ? ahead.Hash : RecordTextsHash(record);
}

[[gnu::always_inline]] inline void TConnectionIndex::FetchAhead(
    std::span<const TTcpConnStatus> upcoming, TGeneration generation)
{
    if (upcoming.size() < kAhead - 1 || generation == 0)
        return;
    const TTcpConnStatus& next = upcoming[kAhead - 2];
    const uint32_t h = HashTexts(next.LocalPort, next.RemoteAddress, next.RemotePort, next.StateName.size());
    ahead_[AheadEntry(&next)] = {&next, generation, h};
    __builtin_prefetch(&slots_[h & (slots_.size() - 1)]);
}

// The record's texts are read as words for the hash; they are compared whole, out of line,
// only with a row whose hash is the same.
bool TConnectionIndex::Contains(
    const TTcpConnStatus& record, std::span<const TTcpConnStatus> upcoming, TGeneration generation)
{
    if (record.LocalPort.empty() && record.RemoteAddress.empty() && record.RemotePort.empty() &&
        record.StateName.empty())
        return true;
    const uint32_t h = RecordHash(record, generation);
    FetchAhead(upcoming, generation);
    const TSlot* const slots = slots_.data();
    const size_t mask = slots_.size() - 1;
    size_t slot = h & mask;
    for (; slots[slot] != kFree; slot = (slot + 1) & mask) {
        if (SlotHash(slots[slot]) == h && RowHolds(SlotRow(slots[slot]), record)) {
            looked_ = {&record, generation, h, kNoSlot};
            return true;
        }
    }
    looked_ = {&record, generation, h, slot};
    return false;
}

void TConnectionIndex::Grow()
{
    looked_.FreeSlot = kNoSlot;
    std::vector<TSlot> grown(slots_.size() * 2, kFree);
    const size_t mask = grown.size() - 1;
    for (const TSlot entry : slots_) {
        if (entry == kFree)
            continue;
        size_t slot = SlotHash(entry) & mask;
        while (grown[slot] != kFree)
            slot = (slot + 1) & mask;
        grown[slot] = entry;
    }
    slots_.swap(grown);
}
