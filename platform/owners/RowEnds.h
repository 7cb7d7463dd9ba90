#pragma once
// A connection's ends as the tables' row-match rule takes them.

#include "platform/owners/ConnectionOwners.h"
#include "platform/sockettables/kit/RowMatch.h"

namespace owners {

inline sockettables::ConnectionEnds RowEndsOf(const TConnectionEnds& ends)
{
    return {ends.LocalAddress, ends.LocalPort, ends.RemoteAddress, ends.RemotePort, ends.Listening};
}

}  // namespace owners
