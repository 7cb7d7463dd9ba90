#pragma once
// Control of the scripted owners: each connection answers what was set for it, any other
// "closed". Not thread-safe: tests drive it from one thread.

#include <vector>

#include "platform/owners/ConnectionOwners.h"

namespace owners::fake {

// Forgets every answer and every lookup.
void Reset();
void SetOwner(const TConnectionEnds& ends, TConnectionOwner owner);
// Every connection looked up since the last Reset, in order.
const std::vector<TConnectionEnds>& Lookups();

}  // namespace owners::fake
