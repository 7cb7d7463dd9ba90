#pragma once
// The address and port texts as words held in registers: FormatIpAddress and
// PortToServiceText build their strings from them, and a record's strings that already hold a
// text of the same length, the usual case when the next snapshot reuses the last one's
// records, take them in place.

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "net/TextTables.h"

static_assert(std::endian::native == std::endian::little, "words are laid out low byte first");

// "%3d.%3d.%3d.%3d" of an address, least significant byte first: 15 bytes and a 0 in two
// words (the last point turned into the terminator a string holds anyway).
struct TAddressWords {
    uint64_t Head, Tail;
};

inline TAddressWords IpAddressWords(uint32_t address)
{
    const auto octet = [](uint32_t value) {
        uint32_t text;
        std::memcpy(&text, kOctetTexts[value & 0xFFu].data(), 4);
        return uint64_t {text};
    };
    return {octet(address) | octet(address >> 8) << 32,
        octet(address >> 16) | (octet(address >> 24) & 0xFFFFFFu) << 32};
}

// "%4d" of a port of 100..65535 in one word, and its length: 5 bytes from 10000 on, else 4.
struct TPortWord {
    uint64_t Text;
    size_t Length;
};

inline TPortWord PortNumberWord(uint32_t port)
{
    const auto pair = [](uint32_t n) {
        uint16_t digits;
        std::memcpy(&digits, kDigitPairs[n].data(), 2);
        return uint64_t {digits};
    };
    const uint32_t high = port / 100;
    if (port >= 10000)
        return {uint64_t {'0' + high / 100} | pair(high % 100) << 8 | pair(port % 100) << 24, 5};
    uint64_t text = pair(high % 100) | pair(port % 100) << 16;
    if (port < 1000)
        text = (text & ~uint64_t {0xFF}) | ' ';
    return {text, 4};
}

// The whole texts, out of line: a string of another length, a listed port.
void StoreIpAddressText(std::string& to, uint32_t address);
void StoreServiceTextWhole(std::string& to, int32_t port);

// `words`: IpAddressWords(address).
inline void StoreIpAddress(std::string& to, uint32_t address, const TAddressWords& words)
{
    if (to.size() != 15) {
        StoreIpAddressText(to, address);
        return;
    }
    char* const at = to.data();
    std::memcpy(at, &words.Head, 8);
    std::memcpy(at + 8, &words.Tail, 8);
}

inline void StoreIpAddress(std::string& to, uint32_t address)
{
    StoreIpAddress(to, address, IpAddressWords(address));
}

// The words of the address met last: the rows of a sorted table mostly share their addresses
// with the row before, whose words then serve again.
class TLastAddressWords final {
public:
    const TAddressWords& Of(uint32_t address)
    {
        if (address != address_) {
            address_ = address;
            words_ = IpAddressWords(address);
        }
        return words_;
    }

private:
    uint32_t address_ = 0;
    TAddressWords words_ = IpAddressWords(0);
};

// `word`: PortNumberWord(port), of a port above the listed ones.
inline void StorePortNumber(std::string& to, int32_t port, const TPortWord& word)
{
    if (to.size() != word.Length) {
        StoreServiceTextWhole(to, port);
        return;
    }
    // Five bytes as two overlapping four-byte copies; four as one.
    const auto head = static_cast<uint32_t>(word.Text), tail = static_cast<uint32_t>(word.Text >> 8);
    char* const at = to.data();
    std::memcpy(at, &head, 4);
    if (word.Length == 5)
        std::memcpy(at + 1, &tail, 4);
}

inline void StoreServiceText(std::string& to, int32_t port)
{
    if (port <= kHighestListedPort || port > 65535) {
        StoreServiceTextWhole(to, port);
        return;
    }
    StorePortNumber(to, port, PortNumberWord(static_cast<uint32_t>(port)));
}

// The word of the port met last, as TLastAddressWords: a listener's port recurs in the rows
// of its connections, which a sorted table puts one after another.
class TLastPortWord final {
public:
    const TPortWord& Of(uint32_t port)
    {
        if (port != port_) {
            port_ = port;
            word_ = PortNumberWord(port);
        }
        return word_;
    }

private:
    uint32_t port_ = 65535;
    TPortWord word_ = PortNumberWord(65535);
};

inline void StoreServiceText(std::string& to, int32_t port, TLastPortWord& last)
{
    if (port <= kHighestListedPort || port > 65535) {
        StoreServiceTextWhole(to, port);
        return;
    }
    StorePortNumber(to, port, last.Of(static_cast<uint32_t>(port)));
}
