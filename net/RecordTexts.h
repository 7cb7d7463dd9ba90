#pragma once
// The address and port texts of a record written over the record's own strings, as
// FormatIpAddress and PortToServiceText make them: a string that already holds a text of the
// same length, the usual case when the next snapshot reuses the last one's records, takes the
// bytes in place, from words held in registers.

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "net/TextTables.h"

static_assert(std::endian::native == std::endian::little, "words are laid out low byte first");

// The whole texts, out of line: a string of another length, a listed port.
void StoreIpAddressText(std::string& to, uint32_t address);
void StoreServiceTextWhole(std::string& to, int32_t port);

inline void StoreIpAddress(std::string& to, uint32_t address)
{
    if (to.size() != 15) {
        StoreIpAddressText(to, address);
        return;
    }
    const auto octet = [](uint32_t value) {
        uint32_t text;
        std::memcpy(&text, kOctetTexts[value & 0xFFu].data(), 4);
        return uint64_t {text};
    };
    // Octets 0 and 1, then octets 2 and 3 with the last point turned into the terminator
    // that byte 15 holds anyway.
    const uint64_t head = octet(address) | octet(address >> 8) << 32;
    const uint64_t tail = octet(address >> 16) | (octet(address >> 24) & 0xFFFFFFu) << 32;
    char* const at = to.data();
    std::memcpy(at, &head, 8);
    std::memcpy(at + 8, &tail, 8);
}

inline void StoreServiceText(std::string& to, int32_t port)
{
    const auto value = static_cast<uint32_t>(port);
    const size_t length = value >= 10000 ? 5 : 4;
    if (port <= kHighestListedPort || port > 65535 || to.size() != length) {
        StoreServiceTextWhole(to, port);
        return;
    }
    const auto pair = [](uint32_t n) {
        uint16_t digits;
        std::memcpy(&digits, kDigitPairs[n].data(), 2);
        return uint64_t {digits};
    };
    const uint32_t high = value / 100;
    char* const at = to.data();
    if (length == 5) {
        const uint64_t text = uint64_t {'0' + high / 100} | pair(high % 100) << 8 | pair(value % 100) << 24;
        const auto head = static_cast<uint32_t>(text), tail = static_cast<uint32_t>(text >> 8);
        std::memcpy(at, &head, 4);
        std::memcpy(at + 1, &tail, 4);
        return;
    }
    uint64_t text = pair(high % 100) | pair(value % 100) << 16;
    if (value < 1000)
        text = (text & ~uint64_t {0xFF}) | ' ';
    const auto word = static_cast<uint32_t>(text);
    std::memcpy(at, &word, 4);
}
