#pragma once
// The owner of a connection on Linux, found as the system's own socket tools find it: the
// socket's inode and user from sock_diag (or /proc/net/tcp where sock_diag has no TCP
// handler), then that inode among the processes' open files. What a walk over the processes
// learns (every socket it passed, with its holder) answers later lookups for as long as a
// holder still holds its socket.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/linux/FileDescriptor.h"
#include "platform/owners/ConnectionOwners.h"
#include "platform/owners/linux/DirectoryEntries.h"
#include "platform/owners/linux/SocketLookup.h"
#include "platform/sockettables/kit/IpFamily.h"

namespace owners {

// The kernel's answer for one socket, asked in a family; a seam, so tests can script it.
using TLookUpSocket = TSocketLookup (*)(const TConnectionEnds& ends, sockettables::IpFamily family);

class TOwnerFinder final {
public:
    // `procRoot` is the proc mount ("/proc"), `user` the user asking (its effective uid);
    // `readEntries` reads the folders (a seam for tests). While the proc folder cannot be
    // opened, every lookup fails (Unknown).
    TOwnerFinder(
        std::string procRoot, TLookUpSocket lookUp, uint32_t user, TReadEntries readEntries = ReadEntries);
    TOwnerFinder(const TOwnerFinder&) = delete;
    TOwnerFinder& operator=(const TOwnerFinder&) = delete;

    TConnectionOwner Find(const TConnectionEnds& ends, TOwnerCheck* check);
    bool StillHolds(const TConnectionEnds& ends, const TOwnerCheck& check);

    uint32_t User() const { return user_; }
    const std::string& ProcRoot() const { return procRoot_; }
    // How many walks over the processes this finder has made.
    int Walks() const { return walks_; }

private:
    struct THolder {
        uint32_t Pid = 0;
        uint32_t Fd = 0;
    };

    enum class TWalk {
        Found,  // learned_ holds the socket
        Missed,  // no process this user may read holds it
        Failed,  // a folder could not be read (on our side): the holder may be in it
    };

    TSocketLookup LookUp(const TConnectionEnds& ends, sockettables::IpFamily family) const;
    // Walks the processes for the socket's holder, the socket user's processes first when
    // that user is not the one asking; what it passes replaces what earlier walks learned of
    // the same processes.
    TWalk Walk(uint64_t inode, uint32_t socketUser);
    TConnectionOwner NotVisible(uint32_t socketUser);

    std::string procRoot_;
    // Opens the proc folder if it is not open; whether it is.
    bool OpenProcFolder();

    // The proc folder, open for the finder's life once opened.
    std::optional<posix::FileDescriptor> proc_;
    TLookUpSocket lookUp_;
    TReadEntries readEntries_;
    uint32_t user_;
    int walks_ = 0;
    std::unordered_map<uint64_t, THolder> learned_;  // socket inode: its holder
    std::unordered_map<uint32_t, std::string> userNames_;
};

}  // namespace owners
