// The Linux owner lookup over a fixture /proc (folders, comm files and links as the kernel
// shows them) and scripted socket answers: who holds a socket, whose it is when no visible
// process does, what one walk learns, processes that end or run another program mid-lookup,
// and failures on the lookup's own side.

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/owners/linux/OwnerFinder.h"
#include "platform/sockettables/kit/IpFamily.h"
#include "tests/support/OwnersPrinting.h"

namespace {

namespace fs = std::filesystem;
using owners::TConnectionEnds;
using owners::TConnectionOwner;
using owners::TOwnerCheck;
using owners::TOwnerFinder;
using owners::TOwnerState;
using owners::TSocketLookup;
using owners::TSocketUser;
using sockettables::IpFamily;

constexpr uint32_t kLoopback = 0x0100007F;
constexpr uint32_t kRoot = 0;
constexpr uint32_t kService = 4242;  // a user with its own process

TConnectionEnds Listener(uint16_t port)
{
    return {kLoopback, port, 0, 0, true};
}

// The kernel's answers, by local port; each port may answer differently on later asks.
std::map<uint16_t, std::vector<TSocketLookup>> answers;
std::map<uint16_t, size_t> asked;
std::map<uint16_t, std::vector<IpFamily>> askedIn;  // the families each port was asked in

TSocketLookup Scripted(const TConnectionEnds& ends, IpFamily family)
{
    askedIn[ends.LocalPort].push_back(family);
    const auto script = answers.find(ends.LocalPort);
    if (script == answers.end() || script->second.empty())
        return {TSocketLookup::Missing, 0, 0};
    const size_t at = std::min(asked[ends.LocalPort]++, script->second.size() - 1);
    return script->second[at];
}

class OwnerFinderTest : public ::testing::Test {
protected:
    OwnerFinderTest()
    {
        answers.clear();
        asked.clear();
        askedIn.clear();
        char folder[] = "/tmp/portulon-proc-XXXXXX";
        root_ = mkdtemp(folder) ? folder : "";
        Process(100, kRoot, "first", "/usr/bin/first", {{3, "socket:[501]"}, {4, "/dev/null"}});
        Process(150, kRoot, "shared", "/usr/bin/shared", {{2, "socket:[503]"}});
        Process(200, kService, "service", "/opt/service", {{7, "socket:[502]"}, {9, "socket:[503]"}});
    }
    ~OwnerFinderTest() override { fs::remove_all(root_); }

    void Process(uint32_t pid, uint32_t uid, const std::string& comm, const std::string& exe,
        const std::vector<std::pair<int, std::string>>& links)
    {
        const fs::path folder = fs::path(root_) / std::to_string(pid);
        fs::create_directories(folder / "fd");
        if (!comm.empty())
            std::ofstream(folder / "comm") << comm << '\n';
        fs::create_symlink(exe, folder / "exe");
        for (const auto& [fd, target] : links)
            fs::create_symlink(target, folder / "fd" / std::to_string(fd));
        if (chown(folder.c_str(), uid, uid) != 0)
            chownFailed_ = true;
    }
    void Socket(uint16_t port, std::vector<TSocketLookup> script) { answers[port] = std::move(script); }
    std::string Root() const { return root_; }

    bool chownFailed_ = false;

private:
    std::string root_;
};

TConnectionOwner Found(uint32_t pid, const std::string& name, const std::string& path)
{
    return owners::FoundOwner(pid, name, path);
}

// Folder reads that fail (EIO) in the folder whose path ends with failingFolder.
std::string failingFolder;
long FailingIn(int fd, char* buffer, unsigned long size)
{
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    char target[4096];
    const ssize_t length = readlink(link.c_str(), target, sizeof target);
    const std::string path(target, length > 0 ? static_cast<size_t>(length) : 0);
    if (!failingFolder.empty() && path.ends_with(failingFolder)) {
        errno = EIO;
        return -1;
    }
    return owners::ReadEntries(fd, buffer, size);
}

// While it lives, this process can open no more files (EMFILE), as when it has run out.
class NoDescriptorsLeft final {
public:
    NoDescriptorsLeft()
    {
        getrlimit(RLIMIT_NOFILE, &saved_);
        const int lowestFree = open("/dev/null", O_RDONLY | O_CLOEXEC);
        close(lowestFree);
        rlimit none = saved_;
        none.rlim_cur = static_cast<rlim_t>(lowestFree);
        setrlimit(RLIMIT_NOFILE, &none);
    }
    ~NoDescriptorsLeft() { setrlimit(RLIMIT_NOFILE, &saved_); }
    NoDescriptorsLeft(const NoDescriptorsLeft&) = delete;
    NoDescriptorsLeft& operator=(const NoDescriptorsLeft&) = delete;

private:
    rlimit saved_ {};
};

TEST_F(OwnerFinderTest, FindsTheHolderAndAnswersOtherSocketsFromTheSameWalk)
{
    Socket(1, {{TSocketLookup::Found, 502, kService}});
    Socket(2, {{TSocketLookup::Found, 501, kRoot}});
    TOwnerFinder finder(Root(), &Scripted, kService);

    EXPECT_EQ(finder.Find(Listener(1), nullptr), Found(200, "service", "/opt/service"));
    EXPECT_EQ(finder.Walks(), 1);
    // The walk passed pid 100 on its way to 200.
    EXPECT_EQ(finder.Find(Listener(2), nullptr), Found(100, "first", "/usr/bin/first"));
    EXPECT_EQ(finder.Walks(), 1);
}

TEST_F(OwnerFinderTest, TheSocketUsersProcessesAreWalkedFirst)
{
    if (chownFailed_)
        GTEST_SKIP() << "needs root, run by a non-root user: the fixture's processes get their users";
    // Pids 150 (root) and 200 (the service) both hold socket 503.
    struct Case {
        uint32_t socketUser;
        uint32_t asking;
        uint32_t holder;
    };
    const Case cases[] = {
        {kService, kRoot, 200},  // another user's socket: that user's process first
        {kRoot, kRoot, 150},  // the user's own: in pid order
    };
    for (const Case& c : cases) {
        Socket(3, {{TSocketLookup::Found, 503, c.socketUser}});
        asked.clear();
        TOwnerFinder finder(Root(), &Scripted, c.asking);
        EXPECT_EQ(finder.Find(Listener(3), nullptr).Pid, c.holder) << c.socketUser;
    }
}

TEST_F(OwnerFinderTest, ASocketNoVisibleProcessHoldsSaysWhoseItIs)
{
    struct Case {
        uint32_t socketUser;
        uint32_t asking;
        TSocketUser user;
        std::string name;
    };
    const Case cases[] = {
        {kService, kService, TSocketUser::Own, ""}, {kRoot, kService, TSocketUser::Other, "root"},
        {4243, kService, TSocketUser::Other, "4243"},  // a user without a name
    };
    for (const Case& c : cases) {
        Socket(4, {{TSocketLookup::Found, 999, c.socketUser}});
        TOwnerFinder finder(Root(), &Scripted, c.asking);
        const TConnectionOwner owner = finder.Find(Listener(4), nullptr);
        EXPECT_EQ(owner.State, TOwnerState::NotVisible);
        EXPECT_EQ(owner.Pid, 0u);
        EXPECT_EQ(owner.User, c.user) << c.socketUser;
        EXPECT_EQ(owner.UserName, c.name);
    }
}

TEST_F(OwnerFinderTest, AnAnswerHoldsWhileItsProcessHoldsTheSocket)
{
    Socket(1, {{TSocketLookup::Found, 502, kService}});
    Socket(4, {{TSocketLookup::Found, 999, kRoot}});
    Socket(5, {{TSocketLookup::Missing, 0, 0}});
    TOwnerFinder finder(Root(), &Scripted, kService);
    TOwnerCheck found, hidden, closed;
    ASSERT_EQ(finder.Find(Listener(1), &found).State, TOwnerState::Found);
    ASSERT_EQ(finder.Find(Listener(4), &hidden).State, TOwnerState::NotVisible);
    ASSERT_EQ(finder.Find(Listener(5), &closed).State, TOwnerState::Closed);
    const int walks = finder.Walks();

    EXPECT_TRUE(finder.StillHolds(Listener(1), found));
    EXPECT_TRUE(finder.StillHolds(Listener(4), hidden));
    EXPECT_TRUE(finder.StillHolds(Listener(5), closed));
    EXPECT_FALSE(finder.StillHolds(Listener(1), TOwnerCheck {}));
    EXPECT_EQ(finder.Walks(), walks);

    // Another socket on the same ends; a socket again where there was none; the holder let
    // its socket go.
    Socket(4, {{TSocketLookup::Found, 998, kRoot}});
    EXPECT_FALSE(finder.StillHolds(Listener(4), hidden));
    Socket(5, {{TSocketLookup::Found, 504, kRoot}});
    EXPECT_FALSE(finder.StillHolds(Listener(5), closed));
    fs::remove(fs::path(Root()) / "200" / "fd" / "7");
    EXPECT_FALSE(finder.StillHolds(Listener(1), found));
}

// An IPv6 socket that carries the row's IPv4 connection: found through the IPv4 lookup, which
// finds it too, and checked in its own family.
TEST_F(OwnerFinderTest, AnIpSixSocketsRowIsFoundAndCheckedInTheSocketsFamily)
{
    Socket(6, {{TSocketLookup::Found, 502, kService, IpFamily::Inet6}});
    TOwnerFinder finder(Root(), &Scripted, kService);
    TOwnerCheck check;
    EXPECT_EQ(finder.Find(Listener(6), &check), Found(200, "service", "/opt/service"));
    EXPECT_TRUE(finder.StillHolds(Listener(6), check));
    EXPECT_EQ(askedIn[6], (std::vector {IpFamily::Inet, IpFamily::Inet6}));
    // An IPv4 socket with the same inode is not the socket that was found.
    Socket(6, {{TSocketLookup::Found, 502, kService, IpFamily::Inet}});
    asked.clear();
    EXPECT_FALSE(finder.StillHolds(Listener(6), check));
}

TEST_F(OwnerFinderTest, AHolderThatRunsAnotherProgramIsLookedUpAgain)
{
    Socket(1, {{TSocketLookup::Found, 502, kService}});
    TOwnerFinder finder(Root(), &Scripted, kService);
    TOwnerCheck check;
    ASSERT_EQ(finder.Find(Listener(1), &check), Found(200, "service", "/opt/service"));

    // 200 runs another program: the same id, the same socket kept across, a new name.
    const fs::path folder = fs::path(Root()) / "200";
    fs::remove(folder / "exe");
    fs::create_symlink("/usr/bin/other", folder / "exe");
    std::ofstream(folder / "comm") << "other\n";
    EXPECT_FALSE(finder.StillHolds(Listener(1), check));
    EXPECT_EQ(finder.Find(Listener(1), &check), Found(200, "other", "/usr/bin/other"));
    EXPECT_TRUE(finder.StillHolds(Listener(1), check));
}

// A folder the lookup could not read may hold the socket: the lookup says nothing (and is
// asked again), rather than "not visible", and answers once the failure has passed.
TEST_F(OwnerFinderTest, AFailureOnTheLookupsOwnSideIsNoAnswerNeverAHiddenOwner)
{
    Socket(1, {{TSocketLookup::Found, 502, kService}});
    enum Failure { ProcFolderOpen, ProcFolderRead, FdFolderRead, NoDescriptors };
    for (const Failure failure : {ProcFolderOpen, ProcFolderRead, FdFolderRead, NoDescriptors}) {
        std::optional<TOwnerFinder> finder;
        if (failure != ProcFolderOpen)
            finder.emplace(Root(), &Scripted, kService, &FailingIn);
        {
            failingFolder = failure == ProcFolderRead ? Root() : failure == FdFolderRead ? "/200/fd" : "";
            std::optional<NoDescriptorsLeft> noDescriptors;
            if (failure == NoDescriptors || failure == ProcFolderOpen)
                noDescriptors.emplace();
            if (!finder)
                finder.emplace(Root(), &Scripted, kService, &FailingIn);
            EXPECT_EQ(finder->Find(Listener(1), nullptr), owners::NoOwner(TOwnerState::Unknown)) << failure;
        }
        failingFolder.clear();
        EXPECT_EQ(finder->Find(Listener(1), nullptr), Found(200, "service", "/opt/service")) << failure;
    }
}

TEST_F(OwnerFinderTest, ASocketThatMovedIsLookedUpAgain)
{
    Socket(2, {{TSocketLookup::Found, 501, kRoot}});
    TOwnerFinder finder(Root(), &Scripted, kRoot);
    ASSERT_EQ(finder.Find(Listener(2), nullptr).Pid, 100u);

    // 100 handed the socket to a new process and closed its own copy.
    fs::remove(fs::path(Root()) / "100" / "fd" / "3");
    Process(300, kRoot, "heir", "/usr/bin/heir", {{5, "socket:[501]"}});
    EXPECT_EQ(finder.Find(Listener(2), nullptr), Found(300, "heir", "/usr/bin/heir"));
    EXPECT_EQ(finder.Walks(), 2);
}

TEST_F(OwnerFinderTest, AProcessThatEndsMidLookupIsNeverShownWithoutItsName)
{
    // Pid 400's fd folder still lists the socket, but its comm is gone: it has ended.
    Process(400, kRoot, "", "/usr/bin/gone", {{6, "socket:[505]"}});
    struct Case {
        std::vector<TSocketLookup> script;
        TOwnerState state;
    };
    const Case cases[] = {
        // The socket went with its process.
        {{{TSocketLookup::Found, 505, kRoot}, {TSocketLookup::Missing, 0, 0}}, TOwnerState::Closed},
        // It stays, and every look finds the process ended: no answer, asked again later.
        {{{TSocketLookup::Found, 505, kRoot}}, TOwnerState::Unknown},
    };
    for (const Case& c : cases) {
        Socket(6, c.script);
        asked.clear();
        TOwnerFinder finder(Root(), &Scripted, kRoot);
        const TConnectionOwner owner = finder.Find(Listener(6), nullptr);
        EXPECT_EQ(owner, owners::NoOwner(c.state));
    }
}

TEST_F(OwnerFinderTest, WithoutSockDiagTheSocketIsTakenFromTheTextTable)
{
    Socket(8080, {{TSocketLookup::NoDiag, 0, 0}});
    const TConnectionEnds listener = Listener(8080);
    const std::string line =
        "   0: 0100007F:1F90 00000000:0000 0A 00000000:00000000 00:00000000 00000000  4242        0 502 1 "
        "0000000000000000 100 0 0 10 0\n";
    const std::string header = "  sl  local_address rem_address   st ...\n";
    fs::create_directories(fs::path(Root()) / "net");

    struct Case {
        const char* table;  // nullptr: none to read
        TConnectionOwner owner;
    };
    const Case cases[] = {
        {nullptr, owners::NoOwner(TOwnerState::Unknown)},
        {"", owners::NoOwner(TOwnerState::Unknown)},
        {"header only", owners::NoOwner(TOwnerState::Closed)},
        {"with the socket", Found(200, "service", "/opt/service")},
        {"with the socket in tcp6", Found(200, "service", "/opt/service")},
        {"with a :: listener in tcp6", owners::NoOwner(TOwnerState::Closed)},
    };
    // ::ffff:127.0.0.1 and :: as the kernel prints them on this (little-endian) machine.
    const std::string mapped =
        "   0: 0000000000000000FFFF00000100007F:1F90 00000000000000000000000000000000:0000 0A "
        "00000000:00000000 00:00000000 00000000  4242        0 502 1 0000000000000000 100 0 0 10 0\n";
    const std::string any =
        "   0: 00000000000000000000000000000000:1F90 00000000000000000000000000000000:0000 0A "
        "00000000:00000000 00:00000000 00000000  4242        0 502 1 0000000000000000 100 0 0 10 0\n";
    for (const Case& c : cases) {
        fs::remove(fs::path(Root()) / "net" / "tcp");
        fs::remove(fs::path(Root()) / "net" / "tcp6");
        const std::string name = c.table ? c.table : "";
        if (c.table)
            std::ofstream(fs::path(Root()) / "net" / "tcp") << (name == "with the socket" ? header + line
                    : name.empty()                                                        ? name
                                                                                          : header);
        if (name == "with the socket in tcp6")
            std::ofstream(fs::path(Root()) / "net" / "tcp6") << header + mapped;
        if (name == "with a :: listener in tcp6")
            std::ofstream(fs::path(Root()) / "net" / "tcp6") << header + any;
        TOwnerFinder finder(Root(), &Scripted, kService);
        EXPECT_EQ(finder.Find(listener, nullptr), c.owner) << (c.table ? c.table : "no table");
    }
}

}  // namespace
