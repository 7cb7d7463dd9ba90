// ReadTcpConnections and the GetTcpTable pair on the real kernel table of N established
// loopback pairs (2N sockets), beside `ss -tan4 >/dev/null` and one bare sock_diag dump
// (bare-dump) in the same namespace. Needs root (a private network namespace).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/live/BenchNamespace.h"
#include "bench/support/ConnectionPool.h"
#include "net/IPHelper.h"
#include "platform/sockettables/SocketTables.h"

namespace {

// Set in main before any benchmark runs and shared by all of them, so pairs opened for one
// benchmark stay open for the next.
bench::ConnectionPool* pool = nullptr;

using Clock = std::chrono::steady_clock;

// Wall time of one run of a program, its output to /dev/null (or read back when `output`).
double RunMicros(const std::vector<const char*>& argv, std::string* output = nullptr)
{
    int pipeFds[2] = {-1, -1};
    // The pipe is made only when the output is to be read back; otherwise the child writes to
    // /dev/null.
    if (output && pipe(pipeFds) != 0)
        return -1;
    // The clock starts before fork, so the time includes process creation, exec and the wait for
    // exit.
    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const int out = output ? pipeFds[1] : open("/dev/null", O_WRONLY);
        dup2(out, STDOUT_FILENO);
        std::vector<char*> args;
        for (const char* a : argv)
            args.push_back(const_cast<char*>(a));
        args.push_back(nullptr);
        // execvp returns only on failure; exit code 127 then makes the parent return -1.
        execvp(args[0], args.data());
        _exit(127);
    }
    if (output) {
        // The parent drops its copy of the write end so read sees end of file once the child
        // exits; held open, the loop would block forever.
        close(pipeFds[1]);
        char chunk[256];
        ssize_t got;
        while ((got = read(pipeFds[0], chunk, sizeof chunk)) > 0)
            output->append(chunk, static_cast<size_t>(got));
        close(pipeFds[0]);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const double micros = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    // Returns -1 unless the child exited normally with status 0.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? micros : -1;
}

// values is taken by copy so sorting leaves the caller's order alone; it must not be empty. Index
// size/2 of 7 sorted runs is 3, the middle one.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// ss, bare-dump (whole process and its own dump time), median of several runs.
void AddComparisons(benchmark::State& state)
{
    constexpr int kRuns = 7;
    std::vector<double> ss, bareProcess, bareDump;
    for (int i = 0; i < kRuns; ++i) {
        ss.push_back(RunMicros({"ss", "-tan4"}));
        std::string printed;
        bareProcess.push_back(RunMicros({BARE_DUMP_PATH, "--time"}, &printed));
        // bare-dump --time prints the dump's own microseconds; atof yields 0 when nothing was
        // printed.
        bareDump.push_back(std::atof(printed.c_str()));
    }
    // Inputs are microseconds, so dividing by 1000 gives the milliseconds the counter names.
    state.counters["ss_ms"] = Median(ss) / 1000;
    state.counters["bare_proc_ms"] = Median(bareProcess) / 1000;
    state.counters["bare_dump_ms"] = Median(bareDump) / 1000;
}

bool Prepare(benchmark::State& state)
{
    // The pool never shrinks, so a size below what it holds cannot be served; otherwise GrowTo
    // adds pairs up to range(0) and returns empty text on success.
    const std::string failure = pool->pairs() > state.range(0)
        ? std::string("connection pool already larger than asked")
        : pool->GrowTo(state.range(0));
    if (!failure.empty()) {
        state.SkipWithError(failure.c_str());
        return false;
    }
    return true;
}

void BM_ReadTcpConnections(benchmark::State& state)
{
    if (!Prepare(state))
        return;
    size_t records = 0;
    for (auto _ : state) {
        // A fresh list each iteration, so every read starts from empty; records keeps the last
        // size for the counter.
        std::vector<TTcpConnStatus> list;
        ReadTcpConnections(&list);
        records = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["records"] = static_cast<double>(records);
    AddComparisons(state);
}

void BM_GetTcpTablePair(benchmark::State& state)
{
    if (!Prepare(state))
        return;
    std::vector<uint8_t> buffer;
    for (auto _ : state) {
        ULONG size = 0;
        // The first call, with a null table, only asks for the size, so each iteration makes the
        // two calls of the pair.
        if (sockettables::GetTcpTable(nullptr, &size, true) != ERROR_INSUFFICIENT_BUFFER) {
            state.SkipWithError("size query failed");
            return;
        }
        buffer.resize(size);
        if (sockettables::GetTcpTable(reinterpret_cast<PMIB_TCPTABLE>(buffer.data()), &size, true) !=
            NO_ERROR) {
            state.SkipWithError("read failed");
            return;
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    // Rows come from the buffer after its count header: a buffer of kTableCountBytes plus three
    // rows' bytes gives 3.
    state.counters["rows"] = static_cast<double>((buffer.size() - kTableCountBytes) / sizeof(MIB_TCPROW));
    AddComparisons(state);
}

// The pool only grows: every benchmark at 10k pairs runs before those at 50k.
BENCHMARK(BM_GetTcpTablePair)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadTcpConnections)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GetTcpTablePair)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadTcpConnections)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The namespace is entered before the pool is built, so every listener and pair lives in it.
    const std::string failure = bench::EnterBenchNamespace();
    if (!failure.empty()) {
        std::fprintf(stderr, "live_bench: %s\n", failure.c_str());
        return 1;
    }
    bench::ConnectionPool connections(bench::kFirstListenerPort);
    // connections outlives RunSpecifiedBenchmarks, so the pointer stays valid for every benchmark.
    pool = &connections;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
