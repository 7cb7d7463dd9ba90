#include "platform/sockettables/windows/SystemTable.h"

#include <algorithm>
#include <new>

#include "platform/memory/FreedMemory.h"
#include "platform/sockettables/kit/Headroom.h"
#include "platform/sockettables/kit/RowOrder.h"

namespace sockettables {

SystemTable::Source::Source(const SystemTableShape& ofTable)
    : shape(ofTable),
      spare(ofTable.first + kKeptTableRows * ofTable.rowBytes)
{
}

SystemTable::SystemTable(TableKind kind, const SystemTableShape& ipv4, const SystemTableShape& ipv6)
    : kind_(kind),
      ipv4_(ipv4),
      ipv6_(ipv6)
{
}

ULONG SystemTable::Get(const SystemTableCalls& calls, void* table, PULONG size)
{
    if (size == nullptr)
        return ERROR_INVALID_PARAMETER;
    std::lock_guard guard(lock_);
    ULONG answer = ERROR_NOT_ENOUGH_MEMORY;
    try {
        answer = table == nullptr ? SizeQuery(calls, size) : Read(calls, table, size);
    } catch (const std::bad_alloc&) {
        answer = ERROR_NOT_ENOUGH_MEMORY;
    }
    Release();
    return answer;
}

ULONG SystemTable::SizeQuery(const SystemTableCalls& calls, PULONG size)
{
    ipv4_.largest = ipv4_.wanted = ipv6_.largest = ipv6_.wanted = 0;
    ipv6Missing_ = false;
    for (Source* source : {&ipv4_, &ipv6_}) {
        ULONG needed = 0;
        const ULONG answer = source->shape.call(calls, nullptr, &needed);
        if (source == &ipv6_ && answer == ERROR_NOT_SUPPORTED) {
            ipv6Missing_ = true;
            continue;
        }
        if (answer != ERROR_INSUFFICIENT_BUFFER)
            return answer == NO_ERROR ? ERROR_INVALID_DATA : answer;  // a size query gives no table
        // Its read gets room to spare from the start: a table that grows a little between its
        // size query and its read (the other family's size query and the reader's allocation
        // come between them) still fits, at the cost of a larger buffer.
        source->largest = needed;
        source->wanted = WithHeadroom(needed);
    }
    return AnswerSize(size);
}

ULONG SystemTable::Read(const SystemTableCalls& calls, void* table, PULONG size)
{
    ULONG answer = ReadSource(calls, ipv4_, rows_);
    if (answer != NO_ERROR && answer != ERROR_INSUFFICIENT_BUFFER)
        return answer;
    // After an IPv4 table too small, the IPv6 one is read all the same: the next read then
    // knows both sizes.
    ULONG answer6 = ipv6Missing_ ? ERROR_NOT_SUPPORTED : ReadSource(calls, ipv6_, mapped_);
    if (answer6 == ERROR_NOT_SUPPORTED) {
        mapped_.clear();
        answer6 = NO_ERROR;
    }
    if (answer6 != NO_ERROR && answer6 != ERROR_INSUFFICIENT_BUFFER)
        return answer6;
    if (answer == ERROR_INSUFFICIENT_BUFFER || answer6 == ERROR_INSUFFICIENT_BUFFER)
        return AnswerSize(size);

    MergeMappedRows(rows_, mapped_);
    const uint64_t bytes = TableBytes(kind_, rows_.size());
    if (bytes == 0)
        return ERROR_NOT_ENOUGH_MEMORY;
    if (*size < bytes) {
        *size = static_cast<ULONG>(bytes);
        return ERROR_INSUFFICIENT_BUFFER;
    }
    WriteTable(kind_, rows_, table);
    return NO_ERROR;
}

ULONG SystemTable::ReadSource(const SystemTableCalls& calls, Source& source, std::vector<MIB_TCPROW>& rows)
{
    // At least room for the count, so that a read without a size query before it is a read.
    const ULONG given = std::max<ULONG>(source.wanted, static_cast<ULONG>(source.shape.first));
    if (source.buffer.size() < given)
        source.buffer.resize(given);
    ULONG filled = given;
    const ULONG answer = source.shape.call(calls, source.buffer.data(), &filled);
    if (answer == ERROR_INSUFFICIENT_BUFFER) {
        source.largest = std::max<uint32_t>(source.largest, filled);
        // Larger than the buffer given, whatever size the system wrote back.
        source.wanted = WithHeadroom(std::max<uint32_t>(source.largest, given));
        return answer;
    }
    if (answer != NO_ERROR)
        return answer;
    // Only what the read says it filled.
    return TakeRows(source.shape, source.buffer.data(), std::min(given, filled), rows);
}

ULONG SystemTable::AnswerSize(PULONG size) const
{
    const uint64_t bytes =
        TableBytes(kind_, RowsWithin(ipv4_.shape, ipv4_.wanted) + RowsWithin(ipv6_.shape, ipv6_.wanted));
    if (bytes == 0)
        return ERROR_NOT_ENOUGH_MEMORY;
    *size = static_cast<ULONG>(bytes);
    return ERROR_INSUFFICIENT_BUFFER;
}

// Empties the rows and gives storage back after a spike.
void SystemTable::Release()
{
    const auto review = [](auto& items, TSpareCapacity& spare) {
        const size_t used = items.size();
        items.clear();
        if (const size_t keep = spare.Review(items.capacity(), used))
            ShrinkCapacity(items, keep);
    };
    review(rows_, rowsSpare_);
    review(mapped_, mappedSpare_);
    for (Source* source : {&ipv4_, &ipv6_}) {
        // The buffer keeps its size, so that a read of the same size writes no byte before the
        // system does; it is emptied only to be shrunk.
        const size_t used = std::max<size_t>(source->wanted, source->shape.first);
        if (const size_t keep = source->spare.Review(source->buffer.capacity(), used)) {
            source->buffer.clear();
            ShrinkCapacity(source->buffer, keep);
        }
    }
}

}  // namespace sockettables
