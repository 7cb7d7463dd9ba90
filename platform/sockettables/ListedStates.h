#pragma once
// The TCP states whose rows the connection reader lists: listening and established. A backend
// may ask its system for these rows alone (Linux's dump filter is built from this test), so a
// table full of TIME_WAIT costs what its listed rows cost.

#include <cstdint>

#include "platform/sockettables/SocketTables.h"

namespace sockettables {

constexpr bool IsListedTcpState(uint32_t code)
{
    return code == MIB_TCP_STATE_LISTEN || code == MIB_TCP_STATE_ESTAB;
}

}  // namespace sockettables
