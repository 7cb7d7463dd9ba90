#include "net/DecimalText.h"

#include <cstring>

#include "net/TextTables.h"

std::string DecimalText(int32_t value, int width)
{
    // Digits are written from the right end of a buffer wide enough for "-2147483648".
    char text[16];
    char* const end = text + sizeof text;
    char* first = end;
    // Magnitude in unsigned arithmetic so that INT32_MIN does not overflow.
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    while (magnitude >= 100) {
        first -= 2;
        std::memcpy(first, kDigitPairs[magnitude % 100].data(), 2);
        magnitude /= 100;
    }
    if (magnitude >= 10) {
        first -= 2;
        std::memcpy(first, kDigitPairs[magnitude].data(), 2);
    } else {
        *--first = static_cast<char>('0' + magnitude);
    }
    if (value < 0) {
        *--first = '-';
    }
    while (end - first < width && first > text) {
        *--first = ' ';
    }
    return std::string(first, end);
}
