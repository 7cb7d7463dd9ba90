#include "platform/FreedMemory.h"

#include <cstdlib>  // defines __GLIBC__ under glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void ReturnFreedMemory()
{
#if defined(__GLIBC__)
    // glibc returns only the free top of its heap by itself; free pages below blocks still in
    // use stay resident until trimmed.
    malloc_trim(0);
#endif
    // Elsewhere (the Windows heap) large free blocks are decommitted by the allocator itself.
}
