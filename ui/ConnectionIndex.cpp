#include "ui/ConnectionIndex.h"

#include <algorithm>
#include <cstring>

#include "platform/controls/TStringGrid.h"
#include "ui/GridColumns.h"

namespace {
constexpr size_t kInitialSlots = 1024;
}

TConnectionIndex::TConnectionIndex(const TStringGrid& grid) : grid_(grid), slots_(kInitialSlots, kFree)
{
}

void TConnectionIndex::Clear()
{
    looked_ = {};
    if (count_ == 0)
        return;
    std::fill(slots_.begin(), slots_.end(), kFree);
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

uint64_t Mix(uint64_t h, uint64_t a, uint64_t b)
{
    h = (h ^ a) * 0x9e3779b97f4a7c15ULL;
    return (h ^ (h >> 32)) + b;
}

// The texts are short (at most 15 bytes here): a text of up to 16 bytes is taken whole as two
// words that may overlap, read without a loop and never past its end.
[[gnu::always_inline]] inline uint64_t HashText(uint64_t h, std::string_view text)
{
    const char* at = text.data();
    size_t n = text.size();
    for (; n > 16; at += 16, n -= 16)
        h = Mix(h, Load64(at), Load64(at + 8));
    uint64_t a = 0, b = 0;
    if (n >= 8) {
        a = Load64(at);
        b = Load64(at + n - 8);
    } else if (n >= 4) {
        a = Load32(at);
        b = Load32(at + n - 4);
    } else if (n > 0) {
        a = uint64_t {static_cast<unsigned char>(at[0])} |
            uint64_t {static_cast<unsigned char>(at[n / 2])} << 8 |
            uint64_t {static_cast<unsigned char>(at[n - 1])} << 16;
    }
    return Mix(h, a ^ (uint64_t {n} << 56), b);
}

}  // namespace

uint32_t TConnectionIndex::Hash(const TKey& key)
{
    uint64_t h = HashText(0, key.LocalPort);
    h = HashText(h, key.RemoteAddress);
    h = HashText(h, key.RemotePort);
    // A state name is one of a few; its length tells them apart, and equal keys are compared
    // whole anyway.
    h = Mix(h, key.StateName.size(), 0);
    // Final avalanche, so that the low bits that pick the slot depend on every byte.
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return static_cast<uint32_t>(h);
}

void TConnectionIndex::AddRow(int row, const TTcpConnStatus* written)
{
    if ((count_ + 1) * 2 > slots_.size())
        Grow();
    const bool looked = written != nullptr && written == looked_.Record;
    const uint32_t h = looked ? looked_.Hash : Hash(written ? RecordKey(*written) : RowKey(row));
    size_t slot = looked ? looked_.FreeSlot : kNoSlot;
    looked_ = {};
    if (slot == kNoSlot) {
        const size_t mask = slots_.size() - 1;
        for (slot = h & mask; slots_[slot] != kFree; slot = (slot + 1) & mask) { }
    }
    slots_[slot] = MakeSlot(row, h);
    ++count_;
}

bool TConnectionIndex::Contains(const TTcpConnStatus& record) const
{
    const TKey key = RecordKey(record);
    if (key.LocalPort.empty() && key.RemoteAddress.empty() && key.RemotePort.empty() && key.StateName.empty())
        return true;
    const uint32_t h = Hash(key);
    const size_t mask = slots_.size() - 1;
    size_t slot = h & mask;
    for (; slots_[slot] != kFree; slot = (slot + 1) & mask) {
        if (SlotHash(slots_[slot]) == h && RowKey(SlotRow(slots_[slot])) == key) {
            looked_ = {&record, h, kNoSlot};
            return true;
        }
    }
    looked_ = {&record, h, slot};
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
