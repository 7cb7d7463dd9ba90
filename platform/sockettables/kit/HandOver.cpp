/*
 * Serves a size query and the read that follows it from one reading of the source. The query reads
 * the rows and keeps them pending, and the read writes those rows into the caller's table and then
 * clears them. Any failure drops the pending rows.
 */
#include "platform/sockettables/kit/HandOver.h"

#include <new>

#include "platform/memory/FreedMemory.h"

namespace sockettables {

ULONG TableHandOver::Get(void* table, PULONG size, bool order)
{
    if (size == nullptr)
        return ERROR_INVALID_PARAMETER;
    std::lock_guard guard(lock_);
    try {
        const bool sizeQuery = table == nullptr;
        // A size query always starts from a fresh reading; a read takes the pending one.
        if (sizeQuery || !pending_) {
            pending_ = false;
            rows_.clear();
            if (const uint32_t result = source_.ReadRows(rows_); result != NO_ERROR) {
                rows_.clear();
                return result;
            }
            pending_ = true;
        }
        const uint64_t bytes = TableBytes(kind_, rows_.size());
        // On a zero size the pending rows are dropped, so the next call reads afresh.
        if (bytes == 0) {
            pending_ = false;
            rows_.clear();
            return ERROR_NOT_ENOUGH_MEMORY;
        }
        // A buffer that is too small keeps the rows pending, so a retry with the size given here
        // writes this same reading.
        if (sizeQuery || *size < bytes) {
            *size = static_cast<ULONG>(bytes);
            return ERROR_INSUFFICIENT_BUFFER;
        }
        source_.WriteRows(rows_, order, table);
        pending_ = false;
        const size_t handed = rows_.size();
        rows_.clear();
        if (const size_t keep = spare_.Review(rows_.capacity(), handed))
            ShrinkCapacity(rows_, keep);
        return NO_ERROR;
    } catch (const std::bad_alloc&) {
        pending_ = false;
        rows_.clear();
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

}  // namespace sockettables
