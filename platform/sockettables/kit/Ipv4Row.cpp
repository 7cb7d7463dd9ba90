/*
 * Builds the IPv4-mapped form of an address: ten zero bytes, two 0xff bytes, then the address's
 * four bytes as stored, already in network order.
 */
#include "platform/sockettables/kit/Ipv4Row.h"

#include <algorithm>
#include <cstring>

namespace sockettables {

std::array<uint8_t, 16> MappedForm(DWORD address)
{
    constexpr std::array<uint8_t, 12> kMappedPrefix {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    std::array<uint8_t, 16> mapped {};
    std::copy(kMappedPrefix.begin(), kMappedPrefix.end(), mapped.begin());
    std::memcpy(mapped.data() + kMappedPrefix.size(), &address, sizeof address);
    return mapped;
}

}  // namespace sockettables
