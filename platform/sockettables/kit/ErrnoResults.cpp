#include "platform/sockettables/kit/ErrnoResults.h"

#include <cerrno>

#include "platform/sockettables/SocketTables.h"

namespace sockettables {

uint32_t ResultFromErrno(int error)
{
    switch (error) {
    case EPERM:
    case EACCES:
        return ERROR_ACCESS_DENIED;
    case ENOMEM:
    case ENOBUFS:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EPROTONOSUPPORT:
    case EAFNOSUPPORT:
    case ENOENT:
    case EOPNOTSUPP:
    case ENOSYS:
        return ERROR_NOT_SUPPORTED;
    default:
        // Truncated datagrams, timeouts without the end of the dump and the rest: the
        // table could not be read whole.
        return ERROR_INVALID_DATA;
    }
}

}  // namespace sockettables
