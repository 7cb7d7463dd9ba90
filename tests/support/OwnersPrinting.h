/*
 * GoogleTest PrintTo overloads, so failed expectations show connection ends and owners as text.
 * Addresses print in hex and ports in decimal. The owner's state, user and hidden texts are picked
 * by each enum's integer value.
 */
#pragma once
// Readable failure messages for the owners' value types.

#include <ostream>

#include "platform/owners/ConnectionOwners.h"

namespace owners {

inline void PrintTo(const TConnectionEnds& ends, std::ostream* out)
{
    *out << std::hex << ends.LocalAddress << std::dec << ':' << ends.LocalPort << " -> " << std::hex
         << ends.RemoteAddress << std::dec << ':' << ends.RemotePort
         << (ends.Listening ? " listening" : " established");
}

inline void PrintTo(const TConnectionOwner& owner, std::ostream* out)
{
    // The order of these texts must follow the order of the enumerators.
    const char* const states[] = {"found", "not visible", "closed", "unknown"};
    *out << states[static_cast<int>(owner.State)] << " pid " << owner.Pid << " \"" << owner.Name << "\" \""
         << owner.Path << '"';
    const char* const users[] = {"", " (own socket)", " (socket of user "};
    *out << users[static_cast<int>(owner.User)];
    // The Other text leaves its parenthesis open, and the user name closes it.
    if (owner.User == TSocketUser::Other)
        *out << owner.UserName << ')';
    const char* const hidden[] = {"", " (no pid)", " (id reused)"};
    *out << hidden[static_cast<int>(owner.Hidden)];
}

}  // namespace owners
