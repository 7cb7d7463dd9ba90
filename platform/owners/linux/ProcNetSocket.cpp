/*
 * Finds one TCP socket's inode and uid in the /proc/net texts, parsing each with the table
 * backend's parser and matching each row's converted form against the ends; tcp6 is read only when
 * tcp has no match.
 */
#include "platform/owners/linux/ProcNetSocket.h"

#include <cerrno>

#include "platform/linux/WholeFile.h"
#include "platform/sockettables/kit/RowMatch.h"
#include "platform/sockettables/linux/procnet/ProcNet.h"

namespace owners {

using sockettables::IpFamily;

TSocketLookup FindInProcNet(std::string_view text, IpFamily family, const TConnectionEnds& ends)
{
    TSocketLookup found {TSocketLookup::Missing, 0, 0, family};
    const bool parsed =
        sockettables::ForEachProcNetSocket(text, family, [&](const sockettables::ProcNetSocket& socket) {
            // Only the first matching row counts; later rows are passed over.
            if (found.Outcome == TSocketLookup::Found)
                return;
            const std::optional<MIB_TCPROW> row = sockettables::RowOfProcNetSocket(socket, family);
            if (row && sockettables::IsRowOf(*row, ends))
                found = {TSocketLookup::Found, socket.Inode, socket.Uid, family};
        });
    // A text that fails to parse gives Failed, the default, even after a match.
    return parsed ? found : TSocketLookup {};
}

TSocketLookup ReadProcNetSocket(const std::string& procRoot, const TConnectionEnds& ends)
{
    std::string text;
    if (posix::ReadWholeFile(procRoot + "/net/tcp", text) != 0)
        return {};
    const TSocketLookup ipv4 = FindInProcNet(text, IpFamily::Inet, ends);
    // Found and Failed end here; only Missing goes on to tcp6.
    if (ipv4.Outcome != TSocketLookup::Missing)
        return ipv4;
    if (const int error = posix::ReadWholeFile(procRoot + "/net/tcp6", text))
        return error == ENOENT ? ipv4 : TSocketLookup {};
    return FindInProcNet(text, IpFamily::Inet6, ends);
}

}  // namespace owners
