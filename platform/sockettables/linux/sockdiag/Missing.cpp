/*
 * Maps sock_diag failures to result codes so that ERROR_NOT_SUPPORTED means only that sock_diag is
 * missing and /proc/net should be read.
 */
#include "platform/sockettables/linux/sockdiag/Missing.h"

#include <cerrno>

#include "platform/sockettables/SocketTables.h"
#include "platform/sockettables/kit/ErrnoResults.h"

namespace sockettables {

uint32_t ResultOfOpen(int error)
{
    switch (error) {
    case EAFNOSUPPORT:
    case EPROTONOSUPPORT:
    case ESOCKTNOSUPPORT:
    case EACCES:
    case EPERM:
        return ERROR_NOT_SUPPORTED;
    default:
        const uint32_t result = ResultFromErrno(error);
        // Any other errno that ResultFromErrno maps to ERROR_NOT_SUPPORTED becomes
        // ERROR_INVALID_DATA, so a real failure is never read as sock_diag missing.
        return result == ERROR_NOT_SUPPORTED ? ERROR_INVALID_DATA : result;
    }
}

uint32_t ResultOfAnswer(uint32_t code, bool first)
{
    return code == ERROR_NOT_SUPPORTED && !first ? ERROR_INVALID_DATA : code;
}

bool DiagMissing(uint32_t result)
{
    return result == ERROR_NOT_SUPPORTED;
}

}  // namespace sockettables
