#include "platform/memory/FreedMemory.h"

#include <atomic>
#include <cstdlib>  // defines __GLIBC__ under glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

std::atomic<size_t> returns {0};  // the table backends may run on any thread

}  // namespace

void ReturnFreedMemory()
{
    returns.fetch_add(1, std::memory_order_relaxed);
#if defined(__GLIBC__)
    // glibc returns only the free top of its heap by itself; free pages below blocks still in
    // use stay resident until trimmed.
    malloc_trim(0);
#endif
    // Elsewhere (the Windows heap) large free blocks are decommitted by the allocator itself.
}

size_t FreedMemoryReturns()
{
    return returns.load(std::memory_order_relaxed);
}
