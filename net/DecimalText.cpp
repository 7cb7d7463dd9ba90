#include "net/DecimalText.h"

std::string DecimalText(int32_t value, int width)
{
    // Digits are written from the right end of a buffer wide enough for "-2147483648".
    char text[16];
    char* const end = text + sizeof text;
    char* first = end;
    // Magnitude in unsigned arithmetic so that INT32_MIN does not overflow.
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    do {
        *--first = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) {
        *--first = '-';
    }
    while (end - first < width && first > text) {
        *--first = ' ';
    }
    return std::string(first, end);
}
