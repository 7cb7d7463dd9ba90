// The IP helper library's enumeration gives up with ERROR_OUTOFMEMORY or
// ERROR_NOT_ENOUGH_MEMORY when the table changes while it is read (Wine's does so while a
// table grows); asked again, it gives the table.

#include "platform/sockettables/SocketTables.h"

bool TableChangedWhileRead(uint32_t answer)
{
    return answer == ERROR_OUTOFMEMORY || answer == ERROR_NOT_ENOUGH_MEMORY;
}
