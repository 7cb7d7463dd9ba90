// The owner of a connection on the real kernel, in a private network namespace: the process
// that holds the socket, "closed" once no process does, "not visible" to another user, with
// whose socket it is.

#include <climits>
#include <cstdlib>
#include <string>

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/owners/ConnectionOwners.h"
#include "platform/owners/linux/OwnerFinder.h"
#include "tests/live/ChildProgram.h"
#include "tests/live/NamespaceTest.h"
#include "tests/live/Sockets.h"
#include "tests/support/OwnersPrinting.h"

namespace {

using owners::FindConnectionOwner;
using owners::TConnectionEnds;
using owners::TConnectionOwner;
using owners::TOwnerState;

uint32_t AddressOf(const char* text)
{
    in_addr address {};
    inet_pton(AF_INET, text, &address);
    return address.s_addr;
}

TConnectionEnds ListenerEnds(const char* address, uint16_t port)
{
    return {AddressOf(address), port, 0, 0, true};
}

std::string RealPath(const char* path)
{
    char resolved[PATH_MAX];
    return realpath(path, resolved) ? resolved : "";
}

std::string OwnProgramPath()
{
    return RealPath("/proc/self/exe");
}

using LiveOwners = live::NamespaceTest;

TEST_F(LiveOwners, AChildsListenerShowsTheChildsPidNameAndPath)
{
    live::ChildProgram child(OWNED_LISTENER_PATH, {"7070"});
    ASSERT_NE(child.Pid(), 0);

    const TConnectionOwner owner = FindConnectionOwner(ListenerEnds("127.0.0.1", 7070));
    EXPECT_EQ(owner,
        owners::FoundOwner(
            static_cast<uint32_t>(child.Pid()), "owned_listener", RealPath(OWNED_LISTENER_PATH)));

    child.End();
    EXPECT_EQ(FindConnectionOwner(ListenerEnds("127.0.0.1", 7070)).State, TOwnerState::Closed);
}

TEST_F(LiveOwners, BothEndsOfAnEstablishedConnectionShowThisProcess)
{
    const live::Socket listener = live::TcpListen("127.0.0.1", 7071);
    const live::Socket client = live::TcpConnect("127.0.0.2", 40001, "127.0.0.1", 7071);
    const live::Socket server = live::Accept(listener);
    ASSERT_TRUE(server.valid()) << live::LastSocketError();

    const TConnectionEnds ends[] = {
        {AddressOf("127.0.0.2"), 40001, AddressOf("127.0.0.1"), 7071, false},
        {AddressOf("127.0.0.1"), 7071, AddressOf("127.0.0.2"), 40001, false},
        ListenerEnds("127.0.0.1", 7071),
    };
    for (const TConnectionEnds& end : ends) {
        const TConnectionOwner owner = FindConnectionOwner(end);
        EXPECT_EQ(owner.State, TOwnerState::Found) << end.LocalPort;
        EXPECT_EQ(owner.Pid, static_cast<uint32_t>(getpid()));
        EXPECT_EQ(owner.Path, OwnProgramPath());
    }
}

TEST_F(LiveOwners, SocketsThatNoProcessHoldsAreClosed)
{
    live::Socket listener = live::TcpListen("127.0.0.1", 7072);
    live::Socket client = live::TcpConnect("127.0.0.1", 40002, "127.0.0.1", 7072);
    live::Socket server = live::Accept(listener);
    ASSERT_TRUE(server.valid()) << live::LastSocketError();
    const live::Socket wildcard = live::TcpListen("0.0.0.0", 7073);
    ASSERT_TRUE(wildcard.valid()) << live::LastSocketError();
    client.Close();  // its end lingers in the kernel (fin_wait2, then time_wait), held by no process
    server.Close();
    listener.Close();

    const TConnectionEnds closed[] = {
        {AddressOf("127.0.0.1"), 40002, AddressOf("127.0.0.1"), 7072, false},
        {AddressOf("127.0.0.1"), 7072, AddressOf("127.0.0.1"), 40002, false},
        ListenerEnds("127.0.0.1", 7072),
        ListenerEnds("127.0.0.1", 9999),
        // The kernel's lookup would answer with the wildcard listener: not this row's socket.
        ListenerEnds("127.0.0.1", 7073),
        // A listener is not the connection of the same local end.
        {AddressOf("0.0.0.0"), 7073, AddressOf("127.0.0.1"), 40003, false},
    };
    for (const TConnectionEnds& end : closed)
        EXPECT_EQ(FindConnectionOwner(end), owners::NoOwner(TOwnerState::Closed)) << end.LocalPort;
    EXPECT_EQ(FindConnectionOwner(ListenerEnds("0.0.0.0", 7073)).State, TOwnerState::Found);
}

// A server as today's runtimes start one: an IPv6 socket that takes IPv4 too. Its rows (the
// listener on 0.0.0.0, the server's side of each connection) name their owner as any other
// row does, through sock_diag and through /proc/net/tcp6; the cheap check holds while the
// socket does.
TEST_F(LiveOwners, TheIpFourRowsOfIpSixSocketsShowThisProcess)
{
    live::Socket dual = live::TcpListen("::", 7074);
    const live::Socket mapped = live::TcpListen("::ffff:127.0.0.1", 7075);
    const live::Socket v6Only = live::TcpListen("::", 7076, 64, {.v6Only = true});
    const live::Socket client = live::TcpConnect("127.0.0.1", 40004, "127.0.0.1", 7074);
    live::Socket server = live::Accept(dual);
    ASSERT_TRUE(server.valid() && mapped.valid() && v6Only.valid()) << live::LastSocketError();

    const TConnectionEnds serverSide {AddressOf("127.0.0.1"), 7074, AddressOf("127.0.0.1"), 40004, false};
    const TConnectionEnds mine[] = {
        ListenerEnds("0.0.0.0", 7074),
        ListenerEnds("127.0.0.1", 7075),
        serverSide,
        {AddressOf("127.0.0.1"), 40004, AddressOf("127.0.0.1"), 7074, false},
    };
    // Without sock_diag the lookup reads /proc/net/tcp and tcp6, where a listener on :: cannot
    // be told from an IPv6-only one: its row is not in the table there, and is not found.
    owners::TOwnerFinder textOnly(
        "/proc",
        [](const TConnectionEnds&, sockettables::IpFamily) {
            return owners::TSocketLookup {owners::TSocketLookup::NoDiag};
        },
        geteuid());
    for (const TConnectionEnds& end : mine) {
        SCOPED_TRACE(std::to_string(end.LocalPort) + (end.Listening ? " listening" : ""));
        owners::TOwnerCheck check;
        const TConnectionOwner owner = FindConnectionOwner(end, &check);
        EXPECT_EQ(owner.State, TOwnerState::Found);
        EXPECT_EQ(owner.Pid, static_cast<uint32_t>(getpid()));
        EXPECT_EQ(owner.Path, OwnProgramPath());
        EXPECT_TRUE(owners::OwnerStillHolds(end, check));
        const TConnectionOwner fromText = textOnly.Find(end, nullptr);
        if (end.LocalAddress == 0)
            EXPECT_EQ(fromText.State, TOwnerState::Closed);
        else
            EXPECT_EQ(fromText.Pid, static_cast<uint32_t>(getpid()));
    }
    // The IPv6-only listener carries no IPv4 row.
    EXPECT_EQ(FindConnectionOwner(ListenerEnds("0.0.0.0", 7076)).State, TOwnerState::Closed);

    owners::TOwnerCheck check;
    ASSERT_EQ(FindConnectionOwner(serverSide, &check).State, TOwnerState::Found);
    server.Close();
    EXPECT_FALSE(owners::OwnerStillHolds(serverSide, check));
}

bool BecomeNobody()
{
    return setgroups(0, nullptr) == 0 && setresgid(65534, 65534, 65534) == 0 &&
        setresuid(65534, 65534, 65534) == 0;
}

// A child that holds a listener on 127.0.0.1:port, made by `prepare` first, until it is
// killed; Pid() is 0 when it could not.
class ListeningChild final {
public:
    ListeningChild(uint16_t port, bool (*prepare)(), int descriptor = -1)
    {
        int ready[2];
        if (pipe(ready) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            const live::Socket listener = prepare() ? live::TcpListen("127.0.0.1", port) : live::Socket();
            const bool moved = descriptor < 0 || dup2(listener.fd(), descriptor) == descriptor;
            const char answer = listener.valid() && moved ? 'y' : 'n';
            (void)!write(ready[1], &answer, 1);
            for (;;)
                pause();
        }
        close(ready[1]);
        char answer = 'n';
        if (pid_ < 0 || read(ready[0], &answer, 1) != 1 || answer != 'y')
            End();
        close(ready[0]);
    }
    ~ListeningChild() { End(); }
    ListeningChild(const ListeningChild&) = delete;
    ListeningChild& operator=(const ListeningChild&) = delete;

    pid_t Pid() const { return pid_ > 0 ? pid_ : 0; }

private:
    void End()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = 0;
    }
    pid_t pid_ = 0;
};

constexpr rlim_t kManyFilesLimit = 4096;

// 2,000 open files, so that the fd folder takes several reads of the walk.
bool OpenManyFiles()
{
    const rlimit limit {kManyFilesLimit, kManyFilesLimit};
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0)
        return false;
    for (int i = 0; i < 2000; ++i) {
        if (open("/dev/null", O_RDONLY) < 0)
            return false;
    }
    return true;
}

TEST_F(LiveOwners, AHolderOfThousandsOfFilesIsFoundAtAHighDescriptor)
{
    // Only a privileged process may raise its hard limit: where the system's is lower and
    // this one may not raise its own, neither may the child.
    rlimit limit {};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < kManyFilesLimit) {
        const rlimit raised {limit.rlim_cur, kManyFilesLimit};
        if (setrlimit(RLIMIT_NOFILE, &raised) != 0)
            GTEST_SKIP() << "the hard limit of open files is " << limit.rlim_max << ", below the "
                         << kManyFilesLimit << " the holder needs";
    }
    const ListeningChild child(7076, &OpenManyFiles, 1700);
    ASSERT_NE(child.Pid(), 0) << "could not open 2,000 files";
    const TConnectionOwner owner = FindConnectionOwner(ListenerEnds("127.0.0.1", 7076));
    EXPECT_EQ(owner.State, TOwnerState::Found);
    EXPECT_EQ(owner.Pid, static_cast<uint32_t>(child.Pid()));
}

// Asks, as the user nobody, for the owner of a listener; exits 0 when the answer is
// `expected`, 100 when it could not become nobody, 10 + the state it got otherwise.
void ExpectAsNobody(uint16_t port, const TConnectionOwner& expected)
{
    const pid_t child = fork();
    if (child == 0) {
        if (!BecomeNobody())
            _exit(100);
        const TConnectionOwner owner = FindConnectionOwner(ListenerEnds("127.0.0.1", port));
        _exit(owner == expected ? 0 : 10 + static_cast<int>(owner.State));
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "100: could not become nobody; 10 + the state it was given otherwise";
}

TEST_F(LiveOwners, AnotherUsersSocketIsNotVisibleAndNamesThatUser)
{
    if (geteuid() != 0 || getuid() != 0)
        GTEST_SKIP() << "needs root, run by a non-root user: asks as the user nobody";
    // Root's listener, held by a child that stays root.
    const ListeningChild child(7074, [] { return true; });
    ASSERT_NE(child.Pid(), 0);
    TConnectionOwner expected = owners::NoOwner(TOwnerState::NotVisible);
    expected.User = owners::TSocketUser::Other;
    expected.UserName = "root";
    ExpectAsNobody(7074, expected);
}

TEST_F(LiveOwners, AUsersOwnProcessThatWillNotBeReadIsNotCalledAnotherUsers)
{
    if (geteuid() != 0 || getuid() != 0)
        GTEST_SKIP() << "needs root, run by a non-root user: asks as the user nobody";
    // nobody's listener, held by a process of nobody's that may not be read (as setuid
    // programs and sandboxed ones are).
    const ListeningChild child(7075, [] { return BecomeNobody() && prctl(PR_SET_DUMPABLE, 0) == 0; });
    ASSERT_NE(child.Pid(), 0);
    TConnectionOwner expected = owners::NoOwner(TOwnerState::NotVisible);
    expected.User = owners::TSocketUser::Own;
    ExpectAsNobody(7075, expected);
}

}  // namespace
