#pragma once
// Copies a text over a string. A string as long as the text, the usual case when a refresh
// writes again what the last one wrote, takes the bytes in place, short texts without a call.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// The whole copy, out of line: it keeps the in-place copy short where it is inlined.
[[gnu::noinline]] inline void StoreTextWhole(std::string& to, std::string_view text)
{
    to.assign(text);
}

[[gnu::always_inline]] inline void StoreText(std::string& to, std::string_view text)
{
    const size_t n = text.size();
    if (to.size() != n || n > 16) {
        StoreTextWhole(to, text);
        return;
    }
    char* at = to.data();
    const char* from = text.data();
    if (n >= 8) {
        uint64_t head, tail;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + n - 8, 8);
        std::memcpy(at, &head, 8);
        std::memcpy(at + n - 8, &tail, 8);
    } else if (n >= 4) {
        uint32_t head, tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + n - 4, 4);
        std::memcpy(at, &head, 4);
        std::memcpy(at + n - 4, &tail, 4);
    } else if (n > 0) {
        const char first = from[0], middle = from[n / 2], last = from[n - 1];
        at[0] = first;
        at[n / 2] = middle;
        at[n - 1] = last;
    }
}
