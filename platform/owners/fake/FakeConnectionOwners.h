#pragma once
// Control of the scripted owners: each connection answers what was set for it, any other
// "closed". An answer holds until its connection's script changes. Not thread-safe: tests
// drive it from one thread.

#include <vector>

#include "platform/owners/ConnectionOwners.h"

namespace owners::fake {

// Forgets every answer, every lookup and every check.
void Reset();
void SetOwner(const TConnectionEnds& ends, TConnectionOwner owner);
// Every connection looked up (FindConnectionOwner) since the last Reset, in order.
const std::vector<TConnectionEnds>& Lookups();
// Every connection whose earlier answer was checked (OwnerStillHolds) since the last Reset.
const std::vector<TConnectionEnds>& Checks();

}  // namespace owners::fake
