// Our own texts for the result codes this backend answers, ending as system messages do.

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "platform/sockettables/SocketTables.h"

namespace {

struct Message {
    uint32_t code;
    std::string_view text;
};

// Each text ends in "\r\n"; codes outside these seven get no text.
constexpr std::array<Message, 7> kMessages {{
    {NO_ERROR, "The operation completed.\r\n"},
    {ERROR_ACCESS_DENIED, "Access to the socket table was denied.\r\n"},
    {ERROR_NOT_ENOUGH_MEMORY, "There was not enough memory to read the socket table.\r\n"},
    {ERROR_INVALID_DATA, "The socket table from the kernel was incomplete or not valid.\r\n"},
    {ERROR_NOT_SUPPORTED, "This kernel does not offer the socket table.\r\n"},
    {ERROR_INVALID_PARAMETER, "An argument of the table request was not valid.\r\n"},
    {ERROR_INSUFFICIENT_BUFFER, "The buffer was too small for the socket table.\r\n"},
}};

}  // namespace

uint32_t FormatSystemMessage(uint32_t code, char* buffer, uint32_t bufferSize)
{
    // A null buffer gets nothing written and answers 0, as an unknown code does at the end.
    if (buffer == nullptr)
        return 0;
    for (const Message& message : kMessages) {
        if (message.code != code)
            continue;
        // Copies at most bufferSize bytes and no terminating zero. With bufferSize 10, the first
        // 10 bytes of the text are written and 10 is returned, so callers go by the returned
        // count.
        const size_t length = std::min<size_t>(message.text.size(), bufferSize);
        std::memcpy(buffer, message.text.data(), length);
        return static_cast<uint32_t>(length);
    }
    return 0;
}
