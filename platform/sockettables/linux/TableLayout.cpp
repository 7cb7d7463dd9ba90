#include "platform/sockettables/linux/TableLayout.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <utility>

#include "platform/memory/FreedMemory.h"

namespace sockettables {
namespace {

// The sort key is 12 bytes: local address, local port, remote address, remote port, each in
// network order. Network order keeps a field's most significant byte first in memory, so
// key byte `digit`, counted from the least significant, is a fixed byte of the row.
constexpr int kKeyBytes = 12;
constexpr size_t kRemotePort = offsetof(MIB_TCPROW, dwRemotePort);
constexpr size_t kRemoteAddr = offsetof(MIB_TCPROW, dwRemoteAddr);
constexpr size_t kLocalPort = offsetof(MIB_TCPROW, dwLocalPort);
constexpr size_t kLocalAddr = offsetof(MIB_TCPROW, dwLocalAddr);
constexpr std::array<size_t, kKeyBytes> kKeyByteOffsets = {
    kRemotePort + 1,
    kRemotePort,
    kRemoteAddr + 3,
    kRemoteAddr + 2,
    kRemoteAddr + 1,
    kRemoteAddr,
    kLocalPort + 1,
    kLocalPort,
    kLocalAddr + 3,
    kLocalAddr + 2,
    kLocalAddr + 1,
    kLocalAddr,
};

inline uint32_t KeyByte(const MIB_TCPROW& row, int digit)
{
    return reinterpret_cast<const unsigned char*>(&row)[kKeyByteOffsets[static_cast<size_t>(digit)]];
}

// The passes of a stable least-significant-byte-first radix sort: linear in the rows, where a
// comparison sort of 100,000 rows costs several times more. Bytes that every row shares
// (loopback and wildcard addresses are common) take no pass.
struct SortPasses {
    std::array<std::array<uint32_t, 256>, kKeyBytes> starts;  // first position per byte value
    std::array<int, kKeyBytes> digits;
    int count = 0;
};

void PlanPasses(const std::vector<MIB_TCPROW>& rows, SortPasses& passes)
{
    std::array<std::array<uint32_t, 256>, kKeyBytes> counts {};
    for (const MIB_TCPROW& row : rows)
        for (int digit = 0; digit < kKeyBytes; ++digit)
            ++counts[static_cast<size_t>(digit)][KeyByte(row, digit)];
    passes.count = 0;
    for (int digit = 0; digit < kKeyBytes; ++digit) {
        const auto& count = counts[static_cast<size_t>(digit)];
        if (std::find(count.begin(), count.end(), rows.size()) != count.end())
            continue;  // every row has the same byte here
        auto& start = passes.starts[static_cast<size_t>(passes.count)];
        uint32_t offset = 0;
        for (size_t value = 0; value < 256; ++value)
            start[value] = std::exchange(offset, offset + count[value]);
        passes.digits[static_cast<size_t>(passes.count++)] = digit;
    }
}

// Runs the passes before `last` to and fro between the rows and the scratch rows; returns
// the rows the last of them wrote.
std::vector<MIB_TCPROW>& RunPasses(
    std::vector<MIB_TCPROW>& rows, SortScratch& scratchRows, SortPasses& passes, int last)
{
    std::vector<MIB_TCPROW>& scratch = scratchRows.For(rows.size());
    std::vector<MIB_TCPROW>* from = &rows;
    std::vector<MIB_TCPROW>* to = &scratch;
    for (int pass = 0; pass < last; ++pass) {
        const int digit = passes.digits[static_cast<size_t>(pass)];
        auto& next = passes.starts[static_cast<size_t>(pass)];
        for (const MIB_TCPROW& row : *from)
            (*to)[next[KeyByte(row, digit)]++] = row;
        std::swap(from, to);
    }
    return *from;
}

}  // namespace

// Storage stays from sort to sort, unless it has long been far more than the sorts need.
std::vector<MIB_TCPROW>& SortScratch::For(size_t rows)
{
    if (const size_t keep = spare_.Review(rows_.capacity(), rows)) {
        rows_.clear();
        ShrinkCapacity(rows_, keep);
    }
    rows_.resize(rows);
    return rows_;
}

void SortRows(std::vector<MIB_TCPROW>& rows, SortScratch& scratch)
{
    if (rows.size() < 2)
        return;
    SortPasses passes;
    PlanPasses(rows, passes);
    if (&RunPasses(rows, scratch, passes, passes.count) != &rows)
        rows.swap(scratch.Rows());
}

void WriteSortedTcpTable(std::vector<MIB_TCPROW>& rows, SortScratch& scratch, void* table)
{
    SortPasses passes;
    if (rows.size() >= 2)
        PlanPasses(rows, passes);
    if (passes.count == 0) {
        WriteTable(TableKind::Tcp, rows, table);
        return;
    }
    auto* out = static_cast<uint8_t*>(table);
    const auto count = static_cast<uint32_t>(rows.size());
    std::memcpy(out, &count, sizeof count);
    out += kTableCountBytes;
    // The last pass lays each row straight into its place in the table.
    const std::vector<MIB_TCPROW>& from = RunPasses(rows, scratch, passes, passes.count - 1);
    const int digit = passes.digits[static_cast<size_t>(passes.count - 1)];
    auto& next = passes.starts[static_cast<size_t>(passes.count - 1)];
    for (const MIB_TCPROW& row : from)
        std::memcpy(out + size_t {next[KeyByte(row, digit)]++} * sizeof(MIB_TCPROW), &row, sizeof row);
}

}  // namespace sockettables
