#pragma once
// Which process owns a TCP connection, asked one connection at a time. Each platform
// defines the two operations in its own folder (linux/, windows/), and fake/ answers from a
// script for tests; a program links exactly one.

#include <cstdint>
#include <string>
#include <utility>

namespace owners {

// A connection as the connection tables give it: addresses in their byte order (network
// order, first octet in the lowest byte), ports as numbers.
struct TConnectionEnds {
    uint32_t LocalAddress = 0;
    uint16_t LocalPort = 0;
    uint32_t RemoteAddress = 0;
    uint16_t RemotePort = 0;
    bool Listening = false;  // a listener; otherwise an established connection

    friend bool operator==(const TConnectionEnds&, const TConnectionEnds&) = default;
};

enum class TOwnerState {
    Found,  // Pid, Name and Path (Path empty when the system would not give it)
    NotVisible,  // the socket exists, but its process is not ours to see; Pid when known
    Closed,  // no such socket now
    Unknown,  // the lookup itself failed: nothing can be said
};

// Whose a socket is that no visible process holds: the user's own (a process that will not
// be read, such as a setuid or non-dumpable one), another user's, or not known.
enum class TSocketUser { Unknown, Own, Other };

// Why the process the system names for a socket is not shown: not ours to open, none named
// (Windows' pid 0, given for every socket by Wine), or ended, its id since taken by a later
// process (Windows).
enum class THiddenProcess { NoAccess, NoPid, IdReused };

struct TConnectionOwner {
    TOwnerState State = TOwnerState::Unknown;
    uint32_t Pid = 0;  // 0: not known
    std::string Name;  // the program's name
    std::string Path;  // the program's full path, UTF-8
    TSocketUser User = TSocketUser::Unknown;  // NotVisible: whose the socket is
    std::string UserName;  // Other: the user's login name, or the number when it has none
    THiddenProcess Hidden = THiddenProcess::NoAccess;  // NotVisible with User Unknown: why

    friend bool operator==(const TConnectionOwner&, const TConnectionOwner&) = default;
};

// An answer that names the program.
inline TConnectionOwner FoundOwner(uint32_t pid, std::string name, std::string path)
{
    return {TOwnerState::Found, pid, std::move(name), std::move(path), TSocketUser::Unknown, {},
        THiddenProcess::NoAccess};
}

// An answer that names no program: NotVisible (with the pid when known, and why), Closed,
// Unknown.
inline TConnectionOwner NoOwner(
    TOwnerState state, uint32_t pid = 0, THiddenProcess hidden = THiddenProcess::NoAccess)
{
    return {state, pid, {}, {}, TSocketUser::Unknown, {}, hidden};
}

// What OwnerStillHolds needs to tell cheaply that an answer is still right. The backend
// fills what its platform has; callers keep it beside the answer and read nothing in it.
struct TOwnerCheck {
    bool Valid = false;  // false: the answer cannot be checked, look it up again
    bool Closed = false;  // the answer was "closed": it holds while no process holds such a socket
    uint32_t Pid = 0;  // the process that held the socket; 0: none known
    uint64_t Inode = 0;  // Linux: the socket's inode
    bool Ipv6 = false;  // Linux: the socket is an IPv6 one carrying the row's IPv4 connection
    uint32_t Fd = 0;  // Linux: the descriptor number the process held it at
    std::string Program;  // Linux: the program the process ran (its exe link)
    uint64_t ProcessStart = 0;  // Windows: when the process started (FILETIME units); 0: not read
};

// Looks the connection up now. Costs a socket table lookup and, on Linux, a walk over the
// processes' open files unless an earlier walk already passed the socket's holder: call it
// when the owner is wanted, not per refresh. `check`, when given, is filled for
// OwnerStillHolds.
TConnectionOwner FindConnectionOwner(const TConnectionEnds& ends, TOwnerCheck* check = nullptr);

// Whether the answer that filled `check` still holds for the connection: the same socket
// held by the same process, running the same program. Never a walk: on Linux the kernel's
// lookup of the one socket and a readlinkat or two in the holder's folder; on Windows one
// read of the table of owners without modules (the system has no lookup of one connection)
// and the holder's start time. False when in doubt.
bool OwnerStillHolds(const TConnectionEnds& ends, const TOwnerCheck& check);

}  // namespace owners
