// portulon-tick: builds the real window offscreen (never shown), runs N refreshes and
// prints the grid and the memo (with --every after each refresh, each printout ended by a
// line "=="), or with --time the wall time of each refresh. --interval MS waits MS
// milliseconds after each refresh, as the window's timer would. --reads prints, on standard
// error at the end, how many calls the table reads took.

#include "tools/tick/Tick.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/controls/AnswerOk.h"
#include "platform/controls/TApplication.h"
#include "platform/sockettables/reader/ReadTally.h"
#include "ui/GridColumns.h"
#include "ui/TForm1.h"

namespace {

struct TOptions {
    int ticks = 1;
    bool time = false;
    bool every = false;  // print the window after every refresh, each printout ended by "=="
    bool reads = false;  // print the table reads' calls at the end
    int interval = 0;  // milliseconds to wait after each refresh
};

// A whole number in [0, limit], or -1.
long ParseCount(const char* text, long limit)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return *end != '\0' || end == text || value < 0 || value > limit ? -1 : value;
}

bool ParseOptions(int argc, char* argv[], TOptions& options)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--time") == 0) {
            options.time = true;
        } else if (std::strcmp(argv[i], "--every") == 0) {
            options.every = true;
        } else if (std::strcmp(argv[i], "--reads") == 0) {
            options.reads = true;
        } else if (std::strcmp(argv[i], "--ticks") == 0 && i + 1 < argc) {
            const long ticks = ParseCount(argv[++i], 1000000);
            if (ticks < 0)
                return false;
            options.ticks = static_cast<int>(ticks);
        } else if (std::strcmp(argv[i], "--interval") == 0 && i + 1 < argc) {
            const long interval = ParseCount(argv[++i], 3600000);
            if (interval < 0)
                return false;
            options.interval = static_cast<int>(interval);
        } else {
            return false;
        }
    }
    return true;
}

void PrintWindow(TForm1& form)
{
    const TStringGrid& grid = *form.sgConnHist;
    for (int row = 0; row < grid.RowCount(); ++row) {
        std::string line;
        for (int col = 0; col < kGridColumns; ++col) {
            if (col > 0)
                line += '\t';
            line += grid.Cells(col, row);
        }
        std::printf("%s\n", line.c_str());
    }
    std::printf("--\n");
    const TStringList& lines = form.UDPMemo->Lines();
    for (int i = 0; i < lines.Count(); ++i)
        std::printf("%s\n", lines.Strings(i).c_str());
}

// "table reads: N, more than two calls in R, none in F; calls per read: 2:n 3:n ...": R counts
// the reads that asked again, the size query or the read.
void PrintReads()
{
    const TableReadTally tally = TableReadCounts();
    std::fprintf(stderr, "table reads: %llu, more than two calls in %llu, none in %llu; calls per read:",
        static_cast<unsigned long long>(tally.reads), static_cast<unsigned long long>(tally.retried),
        static_cast<unsigned long long>(tally.failed));
    for (int calls = 1; calls <= kTableReadCalls; ++calls) {
        if (tally.byCalls[calls] > 0)
            std::fprintf(stderr, " %d:%llu", calls, static_cast<unsigned long long>(tally.byCalls[calls]));
    }
    std::fprintf(stderr, "\n");
}

}  // namespace

int RunTick(int argc, char* argv[])
{
    TOptions options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(
            stderr, "usage: portulon-tick [--ticks N] [--interval MS] [--time | --every] [--reads]\n");
        return 2;
    }
    TApplication application;
    application.Initialize(TDisplay::Offscreen);

    TAnswerOk answerOk;
    TForm1 form(TForm1Seams {.Clock = {}, .WarningBox = &answerOk, .Regional = {}});
    // The refreshes are the tool's own: the window's timer is unbound, so that a tick coming
    // due while a refresh runs longer than the interval adds none.
    form.Timer->SetOnTimer({});
    for (int tick = 0; tick < options.ticks; ++tick) {
        const auto start = std::chrono::steady_clock::now();
        form.TimerTimer(form.Timer.get());
        application.ProcessMessages();
        const auto elapsed = std::chrono::steady_clock::now() - start;
        if (options.time)
            std::printf("%lld\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count()));
        else if (options.every) {
            PrintWindow(form);
            std::printf("==\n");
        }
        if (options.interval > 0) {
            std::fflush(stdout);
            std::this_thread::sleep_for(std::chrono::milliseconds(options.interval));
        }
    }
    if (!options.time && !options.every)
        PrintWindow(form);
    std::fflush(stdout);
    if (options.reads)
        PrintReads();
    return 0;
}
