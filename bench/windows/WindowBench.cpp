// window-bench: one refresh of the real window on the Win32 peers (TimerTimer, then the
// message loop's turn that shows it: the deferred update and the repaint of the shown
// window) against the bare tables of both families (ReadBareTables), interleaved, in one
// process.
// Prints the medians in microseconds and their ratio. The warning above 1000 rows is
// answered with the close box, so the grid keeps every row and the view shows them.
//   window-bench [--rounds N]

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/support/Median.h"
#include "bench/windows/BareTables.h"
#include "platform/controls/AnswerOk.h"
#include "platform/controls/TApplication.h"
#include "ui/TForm1.h"

namespace {

using Clock = std::chrono::steady_clock;

double Micros(Clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

}  // namespace

int main(int argc, char* argv[])
{
    int rounds = 30;
    if (argc == 3 && std::strcmp(argv[1], "--rounds") == 0)
        rounds = std::max(1, std::atoi(argv[2]));

    TApplication application;
    application.Initialize(TDisplay::Screen);
    TAnswerOk closeBox;
    closeBox.answer = mrCancel;  // the close box: every row stays in view
    TForm1 form(TForm1Seams {.Clock = {}, .WarningBox = &closeBox, .Regional = {}});
    form.Show();
    form.Timer->SetEnabled(false);  // the bench alone refreshes
    application.ProcessMessages();

    unsigned long sink = 0;
    for (int warm = 0; warm < 3; ++warm) {
        sink += ReadBareTables();
        form.TimerTimer(form.Timer.get());
        form.Timer->SetEnabled(false);
        application.ProcessMessages();
    }
    std::vector<double> refresh;
    std::vector<double> bare;
    for (int r = 0; r < rounds; ++r) {
        auto t0 = Clock::now();
        sink += ReadBareTables();
        auto t1 = Clock::now();
        form.TimerTimer(form.Timer.get());
        application.ProcessMessages();
        auto t2 = Clock::now();
        form.Timer->SetEnabled(false);
        bare.push_back(Micros(t1 - t0));
        refresh.push_back(Micros(t2 - t1));
    }
    const double b = Median(bare);
    const double w = Median(refresh);
    std::printf("rows %d (last refresh), rounds %d\n", form.sgConnHist->RowCount(), rounds);
    std::printf("bare tables, both families:   median %.0f us\n", b);
    std::printf("window refresh:               median %.0f us\n", w);
    std::printf("ratio refresh/bare:           %.2f\n", b > 0 ? w / b : 0.0);
    return sink == 0 ? 1 : 0;
}
