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

struct TConnectionOwner {
    TOwnerState State = TOwnerState::Unknown;
    uint32_t Pid = 0;  // 0: not known (on Windows, pid 0 is the idle process)
    std::string Name;  // the program's name
    std::string Path;  // the program's full path, UTF-8
    TSocketUser User = TSocketUser::Unknown;  // NotVisible: whose the socket is
    std::string UserName;  // Other: the user's login name, or the number when it has none

    friend bool operator==(const TConnectionOwner&, const TConnectionOwner&) = default;
};

// An answer that names the program.
inline TConnectionOwner FoundOwner(uint32_t pid, std::string name, std::string path)
{
    return {TOwnerState::Found, pid, std::move(name), std::move(path), TSocketUser::Unknown, {}};
}

// An answer that names no program: NotVisible (with the pid when known), Closed, Unknown.
inline TConnectionOwner NoOwner(TOwnerState state, uint32_t pid = 0)
{
    return {state, pid, {}, {}, TSocketUser::Unknown, {}};
}

// What OwnerStillHolds needs to tell cheaply that an answer is still right. The backend
// fills it; callers keep it beside the answer and read nothing in it.
struct TOwnerCheck {
    bool Valid = false;  // false: the answer cannot be checked, look it up again
    uint64_t Socket = 0;  // the socket's identity (Linux: its inode; Windows: its creation time)
    uint32_t Pid = 0;  // the process that held it
    uint32_t Slot = 0;  // where it held it (Linux: the descriptor number)
};

// Looks the connection up now. Costs a socket table lookup and, on Linux, a walk over the
// processes' open files unless an earlier walk already passed the socket's holder: call it
// when the owner is wanted, not per refresh. `check`, when given, is filled for
// OwnerStillHolds.
TConnectionOwner FindConnectionOwner(const TConnectionEnds& ends, TOwnerCheck* check = nullptr);

// Whether the answer that filled `check` still holds for the connection: the same socket,
// held by the same process. Costs a socket table lookup and a system call or two, never a
// walk; false when in doubt.
bool OwnerStillHolds(const TConnectionEnds& ends, const TOwnerCheck& check);

}  // namespace owners
