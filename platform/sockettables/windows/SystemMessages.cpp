// The system's message text for a result code, from its own message table.

#include "platform/sockettables/SocketTables.h"

uint32_t FormatSystemMessage(uint32_t code, char* buffer, uint32_t bufferSize)
{
    if (buffer == nullptr || bufferSize == 0) {
        return 0;
    }
    // Inserts are left as they stand ("%1"): with no values to take them from, expanding
    // them would read arguments that were never passed.
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        code, 0, buffer, bufferSize, nullptr);
    return length < bufferSize ? length : 0;
}
