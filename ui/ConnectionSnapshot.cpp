#include "ui/ConnectionSnapshot.h"

#include "platform/memory/FreedMemory.h"

namespace {

// Generations are unique in the process, so that no two snapshots share one.
TConnectionSnapshot::TGeneration NextGeneration()
{
    static TConnectionSnapshot::TGeneration last = 0;  // the window's thread only
    return ++last;
}

}  // namespace

void TConnectionSnapshot::Read()
{
    // Before any record is written, and for the shrink's move as well.
    generation_ = NextGeneration();
    ReadTcpConnections(&list_);
    if (const size_t keep = spare_.Review(list_.capacity(), list_.size()))
        ShrinkCapacity(list_, keep);
}
