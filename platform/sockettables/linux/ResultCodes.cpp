/*
 * Maps errno values from the sock_diag calls to the contract's result codes. ERROR_NOT_SUPPORTED
 * marks sock_diag as missing, which DiagMissing reports and which sends a table to the /proc
 * fallback.
 */
#include "platform/sockettables/linux/ResultCodes.h"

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
        // Open failures that mean there is no sock_diag were caught above. Other not-supported
        // errnos, such as ENOSYS, become ERROR_INVALID_DATA so that they do not pass for a missing
        // sock_diag.
        const uint32_t result = ResultFromErrno(error);
        return result == ERROR_NOT_SUPPORTED ? ERROR_INVALID_DATA : result;
    }
}

uint32_t ResultOfAnswer(uint32_t code, bool first)
{
    // Only the first answer may report sock_diag as missing; a later one counts as a broken dump.
    return code == ERROR_NOT_SUPPORTED && !first ? ERROR_INVALID_DATA : code;
}

bool DiagMissing(uint32_t result)
{
    return result == ERROR_NOT_SUPPORTED;
}

}  // namespace sockettables
