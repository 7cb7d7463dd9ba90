// The system's message text for a result code, from its own message table.

#include <optional>
#include <string>

#include "platform/sockettables/SocketTables.h"
#include "platform/sockettables/windows/SystemMessages.h"
#include "platform/windows/AnsiText.h"

namespace {

// Inserts are left as they stand ("%1"): with no values to take them from, expanding them
// would read arguments that were never passed.
constexpr DWORD kLookup = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;

std::optional<std::string> SystemMessageText(uint32_t code, uint32_t language, uint32_t capacity)
{
    std::wstring wide(capacity, L'\0');
    const DWORD length = FormatMessageW(kLookup, nullptr, code, language, wide.data(), capacity, nullptr);
    if (length == 0)
        return std::nullopt;
    wide.resize(length);
    return AnsiTextExactly(wide);
}

TMessageText messageText = SystemMessageText;

}  // namespace

void SetMessageText(TMessageText text)
{
    messageText = text != nullptr ? text : SystemMessageText;
}

uint32_t FormatSystemMessage(uint32_t code, char* buffer, uint32_t bufferSize)
{
    if (buffer == nullptr || bufferSize == 0) {
        return 0;
    }
    // The system's choice of language, as the ANSI lookup makes it. Where the display language
    // is one the ANSI code page cannot write (Russian on code page 1252), the ANSI lookup
    // would give a line of "?"; and a text that fits the buffer in wide characters may not in
    // bytes (a double-byte code page). Then the system's English text is taken instead, where
    // it has one, else the ANSI lookup's text as it is.
    for (const uint32_t language :
        {0u, static_cast<uint32_t>(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US))}) {
        const std::optional<std::string> text = messageText(code, language, bufferSize);
        if (text && text->size() < bufferSize) {
            text->copy(buffer, text->size());
            buffer[text->size()] = '\0';
            return static_cast<uint32_t>(text->size());
        }
    }
    const DWORD length = FormatMessageA(kLookup, nullptr, code, 0, buffer, bufferSize, nullptr);
    return length < bufferSize ? length : 0;
}
