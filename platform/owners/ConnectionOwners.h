#pragma once
// Which process owns a TCP connection, asked one connection at a time. Each platform
// defines FindConnectionOwner in its own folder (linux/, windows/), and fake/ answers from
// a script for tests; a program links exactly one.

#include <cstdint>
#include <string>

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

struct TConnectionOwner {
    TOwnerState State = TOwnerState::Unknown;
    uint32_t Pid = 0;  // 0: not known
    std::string Name;  // the program's name
    std::string Path;  // the program's full path, UTF-8

    friend bool operator==(const TConnectionOwner&, const TConnectionOwner&) = default;
};

// An answer that names no program: NotVisible (with the pid when known), Closed, Unknown.
inline TConnectionOwner NoOwner(TOwnerState state, uint32_t pid = 0)
{
    return {state, pid, {}, {}};
}

// Looks the connection up now. Costs a socket table lookup and, on Linux, a walk over the
// processes' open files: call it when the owner is wanted, not per refresh.
TConnectionOwner FindConnectionOwner(const TConnectionEnds& ends);

}  // namespace owners
