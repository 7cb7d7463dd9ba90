#include "platform/sockettables/kit/RowOrder.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <tuple>
#include <utility>

#include "platform/memory/FreedMemory.h"
#include "platform/sockettables/ByteOrder.h"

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

// Where a pass puts the next row of each byte value: pointers, which save the row's offset
// arithmetic on every row of every pass.
using Places = std::array<uint8_t*, 256>;

Places PlacesIn(void* to, const std::array<uint32_t, 256>& start)
{
    Places places;
    for (size_t value = 0; value < 256; ++value)
        places[value] = static_cast<uint8_t*>(to) + size_t {start[value]} * sizeof(MIB_TCPROW);
    return places;
}

// Puts each of `count` rows from `from` in its place by key byte `digit`.
inline void Scatter(const MIB_TCPROW* from, size_t count, Places& next, int digit)
{
    const size_t offset = kKeyByteOffsets[static_cast<size_t>(digit)];
    for (const MIB_TCPROW* const end = from + count; from != end; ++from) {
        uint8_t*& place = next[reinterpret_cast<const unsigned char*>(from)[offset]];
        std::memcpy(place, from, sizeof(MIB_TCPROW));
        place += sizeof(MIB_TCPROW);
    }
}

// The passes of a stable least-significant-byte-first radix sort: linear in the rows, where a
// comparison sort of 100,000 rows costs several times more. Bytes that every row shares
// (loopback and wildcard addresses are common) take no pass.
struct SortPasses {
    std::array<std::array<uint32_t, 256>, kKeyBytes> counts;  // rows per byte value, per digit
    std::array<std::array<uint32_t, 256>, kKeyBytes> starts;  // first position per byte value
    std::array<int, kKeyBytes> digits;
    int count = 0;
};

void PlanPasses(const std::vector<MIB_TCPROW>& rows, SortPasses& passes)
{
    auto& counts = passes.counts;
    counts = {};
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
        Places next = PlacesIn(to->data(), passes.starts[static_cast<size_t>(pass)]);
        Scatter(from->data(), from->size(), next, digit);
        std::swap(from, to);
    }
    return *from;
}

// Rows set aside from the sort: where the last pass's byte (the key's most significant byte
// that differs) is the same for all rows but a few (listeners on 0.0.0.0 among thousands of
// connections on loopback or real addresses), those few are taken out in the first pass and
// sorted on their own, to go before or after all others; the others need neither that pass
// nor any other whose byte only the few made differ (a listener's remote 0.0.0.0).
constexpr size_t kMaxAside = 256;
constexpr size_t kAsideShare = 64;  // at most one row in this many set aside

// The byte most rows have in the last pass's digit, when the rows without it are few enough
// to set aside; else -1.
int AsideValue(const SortPasses& passes, size_t rows)
{
    if (passes.count < 2)
        return -1;
    const auto& count =
        passes.counts[static_cast<size_t>(passes.digits[static_cast<size_t>(passes.count - 1)])];
    const auto most = std::max_element(count.begin(), count.end());
    if (rows - *most > std::min(kMaxAside, rows / kAsideShare))
        return -1;
    return static_cast<int>(most - count.begin());
}

// The key as two numbers, most significant first, for the rows set aside.
std::array<uint64_t, 2> KeyOf(const MIB_TCPROW& row)
{
    std::array<uint64_t, 2> key {};
    for (int digit = kKeyBytes - 1; digit >= 0; --digit) {
        uint64_t& half = key[digit >= kKeyBytes / 2 ? 0 : 1];
        half = half << 8 | KeyByte(row, digit);
    }
    return key;
}

void WriteWithRowsAside(std::vector<MIB_TCPROW>& rows, SortScratch& scratchRows, SortPasses& passes,
    uint32_t value, uint8_t* table)
{
    const size_t total = rows.size();
    MIB_TCPROW* scratch = scratchRows.For(total).data();
    const int asideDigit = passes.digits[static_cast<size_t>(passes.count - 1)];

    // The first pass, noting where it put each row to set aside (no more than the counts said).
    std::array<MIB_TCPROW*, kMaxAside + 1> at;
    size_t aside = 0;
    {
        Places next = PlacesIn(scratch, passes.starts[0]);
        const size_t offset = kKeyByteOffsets[static_cast<size_t>(passes.digits[0])];
        const size_t asideOffset = kKeyByteOffsets[static_cast<size_t>(asideDigit)];
        for (const MIB_TCPROW& row : rows) {
            const auto* bytes = reinterpret_cast<const unsigned char*>(&row);
            uint8_t*& place = next[bytes[offset]];
            std::memcpy(place, &row, sizeof row);
            if (bytes[asideOffset] != value && aside < kMaxAside)
                at[aside++] = reinterpret_cast<MIB_TCPROW*>(place);
            place += sizeof row;
        }
    }
    // In the order the first pass left them, which keeps rows of equal keys as they came.
    std::sort(at.begin(), at.begin() + static_cast<std::ptrdiff_t>(aside));
    at[aside] = scratch + total;
    std::array<MIB_TCPROW, kMaxAside> few;
    std::array<std::array<uint64_t, 2>, kMaxAside> keys;
    size_t before = 0;  // the few that go before all others
    for (size_t i = 0; i < aside; ++i) {
        few[i] = *at[i];
        keys[i] = KeyOf(few[i]);
        before += KeyByte(few[i], asideDigit) < value ? 1 : 0;
        for (size_t j = i; j > 0 && keys[j] < keys[j - 1]; --j) {
            std::swap(keys[j], keys[j - 1]);
            std::swap(few[j], few[j - 1]);
        }
    }
    const size_t kept = total - aside;

    // The passes between the first and the last, counted without the few; those whose byte
    // the others all share are left out.
    std::array<int, kKeyBytes> order {};
    int left = 0;
    for (int pass = 1; pass + 1 < passes.count; ++pass) {
        const int digit = passes.digits[static_cast<size_t>(pass)];
        auto count = passes.counts[static_cast<size_t>(digit)];
        for (size_t i = 0; i < aside; ++i)
            --count[KeyByte(few[i], digit)];
        if (std::find(count.begin(), count.end(), kept) != count.end())
            continue;
        auto& start = passes.starts[static_cast<size_t>(pass)];
        uint32_t offset = 0;
        for (size_t v = 0; v < 256; ++v)
            start[v] = std::exchange(offset, offset + count[v]);
        order[static_cast<size_t>(left++)] = pass;
    }

    const auto count = static_cast<uint32_t>(total);
    std::memcpy(table, &count, sizeof count);
    uint8_t* out = table + kTableCountBytes;
    for (size_t i = 0; i < before; ++i)
        std::memcpy(out + i * sizeof(MIB_TCPROW), &few[i], sizeof(MIB_TCPROW));
    for (size_t i = before; i < aside; ++i)
        std::memcpy(out + (kept + i) * sizeof(MIB_TCPROW), &few[i], sizeof(MIB_TCPROW));
    out += before * sizeof(MIB_TCPROW);
    if (left == 0) {
        // The others are in order already: the first pass's rows, the few left out.
        const MIB_TCPROW* from = scratch;
        for (size_t i = 0; i <= aside; ++i) {
            const auto n = static_cast<size_t>(at[i] - from);
            std::memcpy(out, from, n * sizeof(MIB_TCPROW));
            out += n * sizeof(MIB_TCPROW);
            if (i < aside)
                from = at[i] + 1;
        }
        return;
    }
    // The next pass reads the first's rows around the few; the last writes the table.
    MIB_TCPROW* other = rows.data();
    for (int i = 0; i < left; ++i) {
        const int pass = order[static_cast<size_t>(i)];
        const int digit = passes.digits[static_cast<size_t>(pass)];
        Places next = PlacesIn(
            i + 1 == left ? static_cast<void*>(out) : other, passes.starts[static_cast<size_t>(pass)]);
        if (i == 0) {
            const MIB_TCPROW* from = scratch;
            for (size_t k = 0; k <= aside; ++k) {
                Scatter(from, static_cast<size_t>(at[k] - from), next, digit);
                if (k < aside)
                    from = at[k] + 1;
            }
        } else {
            Scatter(scratch, kept, next, digit);
        }
        std::swap(scratch, other);
    }
}

// Rows with the same four ends in the order of their state codes, after the sort by the ends: the
// order is then one over the whole row, so the kernel's order of its sockets never shows. Rows
// with the same ends are rare (none in the listed states, where a listener's remote end is
// 0.0.0.0:0 and a connection's is not), so the scan looks at the states first.
void OrderStatesOfSameEnds(uint8_t* rows, size_t count)
{
    constexpr size_t kState = offsetof(MIB_TCPROW, dwState);
    constexpr size_t kEnds = offsetof(MIB_TCPROW, dwLocalAddr);
    constexpr size_t kRow = sizeof(MIB_TCPROW);
    static_assert(kState == 0 && kEnds == sizeof(DWORD) && kRow == kEnds + 4 * sizeof(DWORD));
    auto state = [](const uint8_t* row) {
        DWORD value;
        std::memcpy(&value, row + kState, sizeof value);
        return value;
    };
    auto sameEnds = [](const uint8_t* a, const uint8_t* b) {
        return std::memcmp(a + kEnds, b + kEnds, kRow - kEnds) == 0;
    };
    // A row in an earlier state than the row before it, with the same ends: back past the rows
    // of those ends in later states, which move up one.
    auto order = [&](uint8_t* at) {
        const DWORD current = state(at);
        if (current >= state(at - kRow) || !sameEnds(at, at - kRow))
            return;
        uint8_t* to = at - kRow;
        while (to != rows && state(to - kRow) > current && sameEnds(to - kRow, at))
            to -= kRow;
        uint8_t row[kRow];
        std::memcpy(row, at, kRow);
        std::memmove(to + kRow, to, static_cast<size_t>(at - to));
        std::memcpy(to, row, kRow);
    };
    if (count < 2)
        return;
    uint8_t* at = rows + kRow;
    const uint8_t* const end = rows + count * kRow;
    // Four rows at a time, with one test: almost every row is in a state no earlier than the
    // row before it.
    for (; end - at >= static_cast<std::ptrdiff_t>(4 * kRow); at += 4 * kRow) {
        const DWORD s0 = state(at - kRow), s1 = state(at), s2 = state(at + kRow), s3 = state(at + 2 * kRow),
                    s4 = state(at + 3 * kRow);
        if (((s1 < s0) | (s2 < s1) | (s3 < s2) | (s4 < s3)) == 0)
            continue;
        for (int k = 0; k < 4; ++k)
            order(at + k * kRow);
    }
    for (; at != end; at += kRow)
        order(at);
}

// SortRows by the ends, then WriteTable of the TCP table, in one: the sort's last pass writes
// the table.
void WriteSortedByEnds(std::vector<MIB_TCPROW>& rows, SortScratch& scratch, uint8_t* table)
{
    SortPasses passes;
    if (rows.size() >= 2)
        PlanPasses(rows, passes);
    if (const int value = AsideValue(passes, rows.size()); value >= 0) {
        WriteWithRowsAside(rows, scratch, passes, static_cast<uint32_t>(value), table);
        return;
    }
    if (passes.count == 0) {
        WriteTable(TableKind::Tcp, rows, table);
        return;
    }
    uint8_t* out = table;
    const auto count = static_cast<uint32_t>(rows.size());
    std::memcpy(out, &count, sizeof count);
    out += kTableCountBytes;
    // The last pass lays each row straight into its place in the table.
    const std::vector<MIB_TCPROW>& from = RunPasses(rows, scratch, passes, passes.count - 1);
    Places next = PlacesIn(out, passes.starts[static_cast<size_t>(passes.count - 1)]);
    Scatter(from.data(), from.size(), next, passes.digits[static_cast<size_t>(passes.count - 1)]);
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
    OrderStatesOfSameEnds(reinterpret_cast<uint8_t*>(rows.data()), rows.size());
}

void WriteSortedTcpTable(std::vector<MIB_TCPROW>& rows, SortScratch& scratch, void* table)
{
    const size_t count = rows.size();
    WriteSortedByEnds(rows, scratch, static_cast<uint8_t*>(table));
    OrderStatesOfSameEnds(static_cast<uint8_t*>(table) + kTableCountBytes, count);
}

bool InTableOrder(const MIB_TCPROW& a, const MIB_TCPROW& b)
{
    const auto ends = [](const MIB_TCPROW& row) {
        return std::tuple(AddressValue(row.dwLocalAddr), PortOfField(row.dwLocalPort),
            AddressValue(row.dwRemoteAddr), PortOfField(row.dwRemotePort));
    };
    return ends(a) < ends(b);
}

bool InRowOrder(const MIB_TCPROW& a, const MIB_TCPROW& b)
{
    if (InTableOrder(a, b) || InTableOrder(b, a))
        return InTableOrder(a, b);
    return a.dwState < b.dwState;
}

void MergeMappedRows(std::vector<MIB_TCPROW>& rows, std::vector<MIB_TCPROW>& mapped)
{
    std::sort(mapped.begin(), mapped.end(), InRowOrder);
    // From the back, into the room made behind the IPv4 rows: a mapped row goes behind every
    // IPv4 row that is not after it.
    size_t ipv4 = rows.size();
    size_t next = mapped.size();
    rows.resize(ipv4 + next);
    for (size_t to = rows.size(); next > 0;) {
        if (ipv4 > 0 && InTableOrder(mapped[next - 1], rows[ipv4 - 1]))
            rows[--to] = rows[--ipv4];
        else
            rows[--to] = mapped[--next];
    }
}

}  // namespace sockettables
