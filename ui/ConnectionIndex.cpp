#include "ui/ConnectionIndex.h"

#include <algorithm>
#include <functional>

#include "platform/controls/TStringGrid.h"
#include "ui/GridColumns.h"

namespace {
constexpr size_t kInitialSlots = 1024;
}

TConnectionIndex::TConnectionIndex(const TStringGrid& grid)
    : grid_(grid), rows_(kInitialSlots, kFree), hashes_(kInitialSlots, 0)
{
}

void TConnectionIndex::Clear()
{
    if (count_ == 0)
        return;
    std::fill(rows_.begin(), rows_.end(), kFree);
    count_ = 0;
}

TConnectionIndex::TKey TConnectionIndex::RowKey(int row) const
{
    return {grid_.Cells(colLocalPort, row), grid_.Cells(colRemoteAddress, row), grid_.Cells(colRemotePort, row),
            grid_.Cells(colStateName, row)};
}

size_t TConnectionIndex::Hash(const TKey& key)
{
    const std::hash<std::string_view> hash;
    size_t h = hash(key.LocalPort);
    for (std::string_view part : {key.RemoteAddress, key.RemotePort, key.StateName})
        h ^= hash(part) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h;
}

void TConnectionIndex::AddRow(int row)
{
    if ((count_ + 1) * 2 > rows_.size())
        Grow();
    const size_t h = Hash(RowKey(row));
    const size_t mask = rows_.size() - 1;
    size_t slot = h & mask;
    while (rows_[slot] != kFree)
        slot = (slot + 1) & mask;
    rows_[slot] = row;
    hashes_[slot] = h;
    ++count_;
}

bool TConnectionIndex::Contains(const TTcpConnStatus& record) const
{
    const TKey key{record.LocalPort, record.RemoteAddress, record.RemotePort, record.StateName};
    if (key.LocalPort.empty() && key.RemoteAddress.empty() && key.RemotePort.empty() && key.StateName.empty())
        return true;
    const size_t h = Hash(key);
    const size_t mask = rows_.size() - 1;
    for (size_t slot = h & mask; rows_[slot] != kFree; slot = (slot + 1) & mask) {
        if (hashes_[slot] == h && RowKey(rows_[slot]) == key)
            return true;
    }
    return false;
}

void TConnectionIndex::Grow()
{
    std::vector<int32_t> rows(rows_.size() * 2, kFree);
    std::vector<size_t> hashes(rows.size(), 0);
    const size_t mask = rows.size() - 1;
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i] == kFree)
            continue;
        size_t slot = hashes_[i] & mask;
        while (rows[slot] != kFree)
            slot = (slot + 1) & mask;
        rows[slot] = rows_[i];
        hashes[slot] = hashes_[i];
    }
    rows_.swap(rows);
    hashes_.swap(hashes);
}
