#pragma once
// The byte order of the contract's rows: an address field holds the address's four bytes in
// network order (first octet in the lowest byte), a port field holds the port's two bytes in
// network order in its two lowest bytes. Readers, owners and backends convert through these.

#include <bit>
#include <cstdint>

namespace sockettables {

// The fields are read as numbers on the machines these tables come from, all of which store
// the lowest byte first.
static_assert(std::endian::native == std::endian::little);

// The port a port field holds.
constexpr uint16_t PortOfField(uint32_t field)
{
    return static_cast<uint16_t>((field & 0xFFu) << 8 | (field >> 8 & 0xFFu));
}

// The port field that holds `port`.
constexpr uint32_t PortField(uint16_t port)
{
    return uint32_t {port} >> 8 | (uint32_t {port} & 0xFFu) << 8;
}

// The address an address field holds, as a number (10.0.0.1 is 0x0A000001): the tables are
// ordered by it.
constexpr uint32_t AddressValue(uint32_t field)
{
    return (field & 0xFFu) << 24 | (field & 0xFF00u) << 8 | (field >> 8 & 0xFF00u) | field >> 24;
}

}  // namespace sockettables
