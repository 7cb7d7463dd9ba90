// click-latency: the real window refreshing on its own timer in the real event loop, and
// clicks on the "Timer" button posted as mouse press and release events from a second
// thread at pseudo-random moments (fixed seed), half of them aimed into a running refresh.
// Each click toggles the timer, so they come in pairs (stop, start) and the refreshes go on.
// Prints the refresh times, the click latencies (post of the press to the button's click
// handler having run) and whether the longest latency stays within the longest refresh.
//
// usage: click-latency [--clicks N] [--seed S]   (offscreen unless a display is set)

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/Median.h"
#include "platform/controls/AnswerOk.h"
#include "platform/controls/TApplication.h"
#include "platform/controls/qt/ControlPeer.h"
#include "ui/TForm1.h"

namespace {

using TClock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct TOptions {
    int clicks = 32;
    unsigned seed = 20240611;
};

bool ParseOptions(int argc, char* argv[], TOptions& options)
{
    for (int i = 1; i < argc; ++i) {
        if (i + 1 >= argc)
            return false;
        char* end = nullptr;
        const long value = std::strtol(argv[i + 1], &end, 10);
        if (*end != '\0' || value < 0)
            return false;
        if (std::strcmp(argv[i], "--clicks") == 0 && value >= 2 && value <= 1000)
            options.clicks = static_cast<int>(value) & ~1;  // whole pairs keep the timer on
        else if (std::strcmp(argv[i], "--seed") == 0)
            options.seed = static_cast<unsigned>(value);
        else
            return false;
        ++i;
    }
    return true;
}

double Ms(TClock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

struct TSpan {
    TClock::time_point Start;
    TClock::time_point End;
};

// Times the refreshes: the window's timer handler, wrapped.
class TTimings final {
public:
    void Refresh(const std::function<void()>& run)
    {
        const auto start = TClock::now();
        RefreshStartNs.store(start.time_since_epoch().count());
        RefreshRunning.store(true);
        run();
        const auto end = TClock::now();
        Refreshes.push_back({start, end});
        LastRefreshNs.store((end - start).count());
        RefreshRunning.store(false);
    }

    // Written and read on the main thread.
    std::vector<TSpan> Refreshes;
    // Read by the clicking thread to aim its clicks.
    std::atomic<bool> RefreshRunning {false};
    std::atomic<TClock::rep> RefreshStartNs {0};
    std::atomic<TClock::rep> LastRefreshNs {0};
};

// The clicks: press and release events built on the main thread (building a mouse event
// touches the pointing device's state), posted from the clicking thread.
struct TClicks {
    std::vector<std::unique_ptr<QMouseEvent>> Presses;
    std::vector<std::unique_ptr<QMouseEvent>> Releases;
    std::unique_ptr<std::atomic<TClock::rep>[]> PostedNs;
    std::vector<TClock::time_point> Handled;  // main thread
    std::atomic<int> HandledCount {0};
    std::atomic<bool> Abandoned {false};
};

void BuildClicks(TClicks& clicks, int count, const QPushButton& button)
{
    const QPointF local = QRectF(button.rect()).center();
    const QPointF global = button.mapToGlobal(local);
    for (int i = 0; i < count; ++i) {
        clicks.Presses.push_back(std::make_unique<QMouseEvent>(
            QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        clicks.Releases.push_back(std::make_unique<QMouseEvent>(
            QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    }
    clicks.PostedNs = std::make_unique<std::atomic<TClock::rep>[]>(static_cast<size_t>(count));
    clicks.Handled.reserve(static_cast<size_t>(count));
}

// The clicking thread. Even pairs aim their first click at a random point inside a running
// refresh; odd pairs click at a random moment. The second click of a pair follows shortly.
void ClickLoop(TTimings& app, TClicks& clicks, QPushButton* button, int count, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const auto deadline = [] { return TClock::now() + 30s; };
    auto post = [&](int k) {
        clicks.PostedNs[static_cast<size_t>(k)].store(TClock::now().time_since_epoch().count());
        QCoreApplication::postEvent(button, clicks.Presses[static_cast<size_t>(k)].release());
        QCoreApplication::postEvent(button, clicks.Releases[static_cast<size_t>(k)].release());
    };
    for (int k = 0; k < count; k += 2) {
        if ((k / 2) % 2 == 0) {
            const auto until = deadline();
            while (!app.RefreshRunning.load() && TClock::now() < until)
                std::this_thread::sleep_for(200us);
            const auto last = TClock::duration(app.LastRefreshNs.load());
            const auto start = TClock::time_point(TClock::duration(app.RefreshStartNs.load()));
            const auto aim = last > TClock::duration::zero() ? last : TClock::duration(20ms);
            std::this_thread::sleep_until(
                start + std::chrono::duration_cast<TClock::duration>(aim * 0.9 * unit(random)));
        } else {
            std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(1500.0 * unit(random)));
        }
        post(k);
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(20.0 + 280.0 * unit(random)));
        post(k + 1);
        const auto until = deadline();
        while (clicks.HandledCount.load() < k + 2 && TClock::now() < until)
            std::this_thread::sleep_for(1ms);
        if (clicks.HandledCount.load() < k + 2) {
            clicks.Abandoned.store(true);
            break;
        }
    }
    QMetaObject::invokeMethod(
        button, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
}

void PrintLine(const char* label, double ms)
{
    std::printf("  %-40s%8.1f ms\n", label, ms);
}

}  // namespace

int main(int argc, char* argv[])
{
    TOptions options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: click-latency [--clicks N] [--seed S]\n");
        return 2;
    }
    TApplication application;
    const bool display =
        !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    application.Initialize(display ? TDisplay::Screen : TDisplay::Offscreen);
    TTimings app;

    TAnswerOk answerOk;
    TForm1 form(TForm1Seams {.Clock = {}, .WarningBox = &answerOk, .Regional = {}});
    form.Timer->SetOnTimer([&app, &form](TObject* sender) { app.Refresh([&] { form.TimerTimer(sender); }); });
    form.Show();

    auto* button = qobject_cast<QPushButton*>(WidgetOf(*form.Button1));
    TClicks clicks;
    BuildClicks(clicks, options.clicks, *button);
    // Connected after the window's own binding: runs once Button1Click has run.
    QObject::connect(button, &QPushButton::clicked, [&clicks] {
        clicks.Handled.push_back(TClock::now());
        clicks.HandledCount.fetch_add(1);
    });

    std::thread clicker(ClickLoop, std::ref(app), std::ref(clicks), button, options.clicks, options.seed);
    QCoreApplication::exec();
    clicker.join();

    if (clicks.Abandoned.load() || clicks.Handled.size() != static_cast<size_t>(options.clicks)) {
        std::fprintf(stderr, "click-latency: %zu of %d clicks handled within 30 s\n", clicks.Handled.size(),
            options.clicks);
        return 1;
    }
    if (app.Refreshes.empty()) {
        std::fprintf(stderr, "click-latency: no refresh ran\n");
        return 1;
    }

    std::vector<double> refreshMs;
    for (const TSpan& span : app.Refreshes)
        refreshMs.push_back(Ms(span.End - span.Start));
    std::vector<double> latencyMs;
    int duringRefresh = 0;
    TClock::duration pastRefreshEnd {};
    for (size_t k = 0; k < clicks.Handled.size(); ++k) {
        const auto posted = TClock::time_point(TClock::duration(clicks.PostedNs[k].load()));
        latencyMs.push_back(Ms(clicks.Handled[k] - posted));
        for (const TSpan& span : app.Refreshes) {
            if (posted >= span.Start && posted < span.End) {
                ++duringRefresh;
                pastRefreshEnd = std::max(pastRefreshEnd, clicks.Handled[k] - span.End);
            }
        }
    }
    const double maxRefresh = *std::max_element(refreshMs.begin(), refreshMs.end());
    const double maxLatency = *std::max_element(latencyMs.begin(), latencyMs.end());

    std::printf("  click-latency: %d clicks (%d posted during a refresh), %zu refreshes\n", options.clicks,
        duringRefresh, refreshMs.size());
    PrintLine("refresh in the event loop (median)", Median(refreshMs));
    PrintLine("refresh in the event loop (max)", maxRefresh);
    PrintLine("click latency (median)", Median(latencyMs));
    PrintLine("click latency (max)", maxLatency);
    PrintLine("click handled after its refresh (max)", Ms(pastRefreshEnd));
    std::printf("  %-40s%8s     (target: within one refresh)\n", "max latency <= max refresh",
        maxLatency <= maxRefresh ? "yes" : "no");
    return 0;
}
