#pragma once
// The tables the address and port texts are made from.

#include <array>
#include <cstdint>

// "%3d." of every byte value, so an address text is four copies.
inline constexpr std::array<std::array<char, 4>, 256> kOctetTexts = [] {
    std::array<std::array<char, 4>, 256> texts {};
    for (unsigned value = 0; value < 256; ++value) {
        texts[value] = {value >= 100 ? static_cast<char>('0' + value / 100) : ' ',
            value >= 10 ? static_cast<char>('0' + value / 10 % 10) : ' ', static_cast<char>('0' + value % 10),
            '.'};
    }
    return texts;
}();

// "00" to "99".
inline constexpr std::array<std::array<char, 2>, 100> kDigitPairs = [] {
    std::array<std::array<char, 2>, 100> pairs {};
    for (unsigned value = 0; value < 100; ++value)
        pairs[value] = {static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
    return pairs;
}();

// The highest port of WellKnownPorts: every port above it is shown as its number.
inline constexpr int32_t kHighestListedPort = 161;
