// The platform's message text for a result code, with its closing full stops, blanks and
// line break removed.

#include "net/IPHelper.h"
#include "platform/sockettables/SocketTables.h"

std::string SystemErrorText(uint32_t code)
{
    char text[256];
    uint32_t length = FormatSystemMessage(code, text, sizeof text);
    if (length > sizeof text) {
        length = sizeof text;  // a lookup may claim more than it was allowed to write
    }
    while (length > 0) {
        const auto last = static_cast<unsigned char>(text[length - 1]);
        if (last > 32 && last != '.') {
            break;
        }
        --length;
    }
    return std::string(text, length);
}
