#include "ui/ConnectionIndex.h"

#include <algorithm>
#include <cstring>

#include "platform/controls/TStringGrid.h"
#include "ui/GridColumns.h"

namespace {
constexpr size_t kInitialSlots = 1024;
}

TConnectionIndex::TConnectionIndex(const TStringGrid& grid)
    : grid_(grid),
      slots_(kInitialSlots, TSlot {kFree, 0})
{
}

void TConnectionIndex::Clear()
{
    EndLookAhead();
    if (count_ == 0)
        return;
    std::fill(slots_.begin(), slots_.end(), TSlot {kFree, 0});
    count_ = 0;
}

TConnectionIndex::TKey TConnectionIndex::RowKey(int row) const
{
    return {grid_.Cells(colLocalPort, row), grid_.Cells(colRemoteAddress, row),
        grid_.Cells(colRemotePort, row), grid_.Cells(colStateName, row)};
}

namespace {

// Multiply-rotate mixing over 8-byte words; the texts are short (at most 15 bytes).
uint64_t Mix(uint64_t h, uint64_t word)
{
    h ^= word;
    h *= 0x9e3779b97f4a7c15ULL;
    return h ^ (h >> 29);
}

uint64_t HashText(uint64_t h, std::string_view text)
{
    h = Mix(h, text.size());
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        h = Mix(h, word);
    }
    uint64_t tail = 0;
    for (size_t shift = 0; i < text.size(); ++i, shift += 8)
        tail |= uint64_t {static_cast<unsigned char>(text[i])} << shift;
    return Mix(h, tail);
}

}  // namespace

uint32_t TConnectionIndex::Hash(const TKey& key)
{
    uint64_t h = 0;
    for (std::string_view part : {key.LocalPort, key.RemoteAddress, key.RemotePort, key.StateName})
        h = HashText(h, part);
    // Final avalanche, so that the low bits that pick the slot depend on every byte.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return static_cast<uint32_t>(h);
}

TConnectionIndex::TKey TConnectionIndex::RecordKey(const TTcpConnStatus& record)
{
    return {record.LocalPort, record.RemoteAddress, record.RemotePort, record.StateName};
}

uint32_t TConnectionIndex::RecordHash(const TTcpConnStatus& record) const
{
    for (const TAhead& ahead : ahead_) {
        if (ahead.Record == &record)
            return ahead.Hash;
    }
    return Hash(RecordKey(record));
}

void TConnectionIndex::LookAhead(const TTcpConnStatus& record)
{
    const uint32_t h = Hash(RecordKey(record));
    __builtin_prefetch(&slots_[h & (slots_.size() - 1)]);
    ahead_[1] = ahead_[0];
    ahead_[0] = {&record, h};
}

void TConnectionIndex::EndLookAhead()
{
    ahead_[0] = ahead_[1] = TAhead {};
}

void TConnectionIndex::AddRow(int row, const TTcpConnStatus* written)
{
    if ((count_ + 1) * 2 > slots_.size())
        Grow();
    const uint32_t h = written ? RecordHash(*written) : Hash(RowKey(row));
    const size_t mask = slots_.size() - 1;
    size_t slot = h & mask;
    while (slots_[slot].Row != kFree)
        slot = (slot + 1) & mask;
    slots_[slot] = {row, h};
    ++count_;
}

bool TConnectionIndex::Contains(const TTcpConnStatus& record) const
{
    const TKey key = RecordKey(record);
    if (key.LocalPort.empty() && key.RemoteAddress.empty() && key.RemotePort.empty() && key.StateName.empty())
        return true;
    const uint32_t h = RecordHash(record);
    const size_t mask = slots_.size() - 1;
    for (size_t slot = h & mask; slots_[slot].Row != kFree; slot = (slot + 1) & mask) {
        if (slots_[slot].Hash == h && RowKey(slots_[slot].Row) == key)
            return true;
    }
    return false;
}

void TConnectionIndex::Grow()
{
    std::vector<TSlot> grown(slots_.size() * 2, TSlot {kFree, 0});
    const size_t mask = grown.size() - 1;
    for (const TSlot& entry : slots_) {
        if (entry.Row == kFree)
            continue;
        size_t slot = entry.Hash & mask;
        while (grown[slot].Row != kFree)
            slot = (slot + 1) & mask;
        grown[slot] = entry;
    }
    slots_.swap(grown);
}
