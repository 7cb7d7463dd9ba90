// The owner lookup with 1,000 processes running, each holding 16 open files or more. The
// bench runs in namespaces of its own (network, process ids, mounts, with a /proc of its
// own), so the count is exact whatever else the machine runs. The sockets' holders are
// started last, so a walk over /proc/<pid>/fd in pid order passes every other process before
// it finds them: the lookup's worst case. Needs root.

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/live/BenchNamespace.h"
#include "platform/owners/ConnectionOwners.h"
#include "platform/owners/linux/OwnerFinder.h"

namespace {

constexpr int kProcesses = 1000;
constexpr int kFilesEach = 16;
constexpr uint16_t kPort = 7000;  // held by root, as every other process is
constexpr uint16_t kOtherUserPort = 7001;  // held by the only process of its user
constexpr uint16_t kWarmPort = 7002;  // held by a process in the middle
constexpr uid_t kOtherUser = 4242;

// Children that wait until the bench ends (or dies: they go with it).
class IdleChildren final {
public:
    IdleChildren() = default;
    ~IdleChildren()
    {
        for (const pid_t pid : pids_)
            kill(pid, SIGKILL);
        for (const pid_t pid : pids_)
            waitpid(pid, nullptr, 0);
    }
    IdleChildren(const IdleChildren&) = delete;
    IdleChildren& operator=(const IdleChildren&) = delete;

    void AddIdle(int count)
    {
        for (int i = 0; i < count; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                prctl(PR_SET_PDEATHSIG, SIGKILL);
                for (;;)
                    pause();
            }
            if (pid > 0)
                pids_.push_back(pid);
        }
    }

    // A child that listens on 127.0.0.1:port itself, as `uid`; false when it could not.
    bool AddListener(uint16_t port, uid_t uid = 0)
    {
        int ready[2];
        if (pipe(ready) != 0)
            return false;
        const pid_t pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            close(ready[0]);
            if (uid != 0 && (setresgid(uid, uid, uid) != 0 || setresuid(uid, uid, uid) != 0))
                _exit(1);
            const int fd = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address {};
            address.sin_family = AF_INET;
            address.sin_port = htons(port);
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            const bool ok = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                listen(fd, 8) == 0;
            const char answer = ok ? 'y' : 'n';
            (void)!write(ready[1], &answer, 1);
            for (;;)
                pause();
        }
        close(ready[1]);
        if (pid < 0)
            return false;
        pids_.push_back(pid);
        char answer = 'n';
        const bool got = read(ready[0], &answer, 1) == 1;
        close(ready[0]);
        return got && answer == 'y';
    }

private:
    std::vector<pid_t> pids_;
};

struct ProcessCount {
    int processes = 0;
    int files = 0;  // open files of all processes: each one link the walk may read
};

int EntriesOf(const std::string& path, bool numbersOnly)
{
    int count = 0;
    if (DIR* dir = opendir(path.c_str())) {
        while (const dirent* entry = readdir(dir))
            count +=
                numbersOnly ? entry->d_name[0] >= '1' && entry->d_name[0] <= '9' : entry->d_name[0] != '.';
        closedir(dir);
    }
    return count;
}

ProcessCount CountProcesses()
{
    ProcessCount count;
    if (DIR* proc = opendir("/proc")) {
        while (const dirent* entry = readdir(proc)) {
            if (entry->d_name[0] >= '1' && entry->d_name[0] <= '9') {
                ++count.processes;
                count.files += EntriesOf(std::string("/proc/") + entry->d_name + "/fd", false);
            }
        }
        closedir(proc);
    }
    return count;
}

owners::TConnectionEnds ListenerEnds(uint16_t port)
{
    return {htonl(INADDR_LOOPBACK), port, 0, 0, true};
}

// Each lookup of a cold bench starts from nothing learned: a finder of its own.
owners::TConnectionOwner FirstLookup(const owners::TConnectionEnds& ends)
{
    owners::TOwnerFinder finder("/proc", &owners::LookUpSocket, geteuid());
    return finder.Find(ends, nullptr);
}

void LookUpEach(benchmark::State& state, uint16_t port)
{
    const owners::TConnectionEnds ends = ListenerEnds(port);
    for (auto _ : state) {
        const owners::TConnectionOwner owner = FirstLookup(ends);
        if (owner.State != owners::TOwnerState::Found) {
            state.SkipWithError("the listener's owner was not found");
            break;
        }
        benchmark::DoNotOptimize(owner);
    }
    const ProcessCount count = CountProcesses();
    state.counters["processes"] = count.processes;
    state.counters["files"] = count.files;
}

// All processes are one user's: the walk passes every one before the holder.
void BM_FindConnectionOwner(benchmark::State& state)
{
    LookUpEach(state, kPort);
}
BENCHMARK(BM_FindConnectionOwner)->Unit(benchmark::kMillisecond)->UseRealTime();

// The holder is the only process of its user, as a system service is.
void BM_FindConnectionOwnerOtherUser(benchmark::State& state)
{
    LookUpEach(state, kOtherUserPort);
}
BENCHMARK(BM_FindConnectionOwnerOtherUser)->Unit(benchmark::kMillisecond)->UseRealTime();

// Another connection's owner, asked right after one was found.
void BM_FindConnectionOwnerWarm(benchmark::State& state)
{
    if (owners::FindConnectionOwner(ListenerEnds(kPort)).State != owners::TOwnerState::Found) {
        state.SkipWithError("the first listener's owner was not found");
        return;
    }
    const owners::TConnectionEnds ends = ListenerEnds(kWarmPort);
    for (auto _ : state) {
        const owners::TConnectionOwner owner = owners::FindConnectionOwner(ends);
        if (owner.State != owners::TOwnerState::Found) {
            state.SkipWithError("the middle listener's owner was not found");
            break;
        }
        benchmark::DoNotOptimize(owner);
    }
}
BENCHMARK(BM_FindConnectionOwnerWarm)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A row asked again after a refresh: the check that the answer still holds.
void BM_OwnerStillHolds(benchmark::State& state)
{
    const owners::TConnectionEnds ends = ListenerEnds(kWarmPort);
    owners::TOwnerCheck check;
    if (owners::FindConnectionOwner(ends, &check).State != owners::TOwnerState::Found) {
        state.SkipWithError("the middle listener's owner was not found");
        return;
    }
    for (auto _ : state) {
        if (!owners::OwnerStillHolds(ends, check)) {
            state.SkipWithError("the answer did not hold");
            break;
        }
    }
}
BENCHMARK(BM_OwnerStillHolds)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A socket that has gone costs the socket lookup alone.
void BM_FindClosedConnection(benchmark::State& state)
{
    const owners::TConnectionEnds ends = ListenerEnds(kPort + 9);
    for (auto _ : state)
        benchmark::DoNotOptimize(owners::FindConnectionOwner(ends));
}
BENCHMARK(BM_FindClosedConnection)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The cost of one bare system call on this machine, by which the walk's (about one call per
// open file) can be read: it differs many times over between machines and hypervisors.
void BM_BareSystemCall(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(syscall(SYS_getppid));
}
BENCHMARK(BM_BareSystemCall)->Unit(benchmark::kMicrosecond);

// Runs the bench as the first process of a new process id namespace, with that namespace's
// own /proc; returns its exit status.
int RunInOwnProcessNamespace(int (*body)())
{
    if (unshare(CLONE_NEWPID | CLONE_NEWNS) != 0) {
        std::perror("owners_bench: unshare(CLONE_NEWPID | CLONE_NEWNS) (the bench needs root)");
        return 1;
    }
    const pid_t first = fork();
    if (first == 0) {
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0) {
            std::perror("owners_bench: mount a /proc of its own");
            _exit(1);
        }
        _exit(body());
    }
    int status = 1;
    if (first < 0 || waitpid(first, &status, 0) != first)
        return 1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

int RunBench()
{
    const std::string failure = bench::EnterBenchNamespace();
    if (!failure.empty()) {
        std::fprintf(stderr, "owners_bench: %s\n", failure.c_str());
        return 1;
    }
    // Every child inherits these besides the standard three.
    for (int i = 3; i < kFilesEach; ++i)
        open("/dev/null", O_RDONLY);
    // This process and the three listeners' holders are four of the thousand.
    IdleChildren children;
    children.AddIdle((kProcesses - 4) / 2);
    const bool middle = children.AddListener(kWarmPort);
    children.AddIdle(kProcesses - 4 - (kProcesses - 4) / 2);
    if (!middle || !children.AddListener(kPort) || !children.AddListener(kOtherUserPort, kOtherUser)) {
        std::fprintf(stderr, "owners_bench: a listening child did not start\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    return RunInOwnProcessNamespace(&RunBench);
}
