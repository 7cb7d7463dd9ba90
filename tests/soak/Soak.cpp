// Soak: the real window refreshed again and again over a scripted table that changes at
// every refresh, taking every path of the refresh on the way: tables of every size, the
// row-limit warning answered OK, failed TCP and UDP reads, and exhausted memory raised in
// the middle of a refresh. Under the sanitizers it shows that nothing leaks or is misused;
// in a release build it reports resident memory after refresh 1,000 and after the last.
//   portulon_soak [--refreshes N] [--max-growth-kib K]
// With --max-growth-kib it fails when memory grew by more than K KiB between the two.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "platform/controls/AnswerOk.h"
#include "platform/controls/TApplication.h"
#include "platform/sockettables/fake/FakeSocketTables.h"
#include "ui/TForm1.h"

namespace {

// Resident memory of this process in KiB, from /proc/self/status.
long ResidentKib()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// The table of refresh `n`: its size, addresses and ports all move from one refresh to the
// next; every 1,000th refresh lists more rows than the grid's limit.
void SetTables(long n)
{
    fake::Reset();  // the fake logs every call; this keeps the log out of the figures
    std::vector<MIB_TCPROW> tcp;
    const long pairs = n % 1000 == 500 ? 1100 : 20 + n * 37 % 150;
    for (long i = 0; i < 8; ++i)
        tcp.push_back(
            fake::TcpRow(MIB_TCP_STATE_LISTEN, 0, static_cast<uint16_t>(1000 + (n + i) % 64), 0, 0));
    for (long i = 0; i < pairs; ++i) {
        const uint32_t address = fake::Address(10, static_cast<uint8_t>(n % 7), static_cast<uint8_t>(i / 250),
            static_cast<uint8_t>(i % 250 + 1));
        const auto port = static_cast<uint16_t>(40000 + (n * 13 + i) % 20000);
        tcp.push_back(fake::TcpRow(MIB_TCP_STATE_ESTAB, address, port, fake::Address(127, 0, 0, 1), 80));
        tcp.push_back(fake::TcpRow(MIB_TCP_STATE_TIME_WAIT, address, port, address, 443));  // never listed
    }
    fake::SetTcpRows(std::move(tcp));

    std::vector<MIB_UDPROW> udp;
    for (long i = 0; i < n % 20; ++i)
        udp.push_back(fake::UdpRow(fake::Address(127, 0, 0, static_cast<uint8_t>(i + 1)),
            static_cast<uint16_t>(50000 + n % 1000 + i)));
    fake::SetUdpRows(std::move(udp));

    if (n % 101 == 0)
        fake::ScriptTcp({.result = ERROR_ACCESS_DENIED, .size = {}, .bytes = {}});
    if (n % 103 == 0) {  // the UDP read fails after a good size query: one error line
        fake::ScriptUdp({.result = ERROR_INSUFFICIENT_BUFFER, .size = 64, .bytes = {}});
        fake::ScriptUdp({.result = ERROR_INVALID_DATA, .size = {}, .bytes = {}});
    }
}

bool ParseCount(const char* text, long& value)
{
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return *end == '\0' && value > 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    long refreshes = 10000;
    long maxGrowthKib = -1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--refreshes") == 0 && i + 1 < argc && ParseCount(argv[i + 1], refreshes)) {
            ++i;
        } else if (std::strcmp(argv[i], "--max-growth-kib") == 0 && i + 1 < argc &&
            ParseCount(argv[i + 1], maxGrowthKib)) {
            ++i;
        } else {
            std::fprintf(stderr, "usage: portulon_soak [--refreshes N] [--max-growth-kib K]\n");
            return 2;
        }
    }
    TApplication application;
    application.Initialize(TDisplay::Offscreen);

    // A clock that can raise exhausted memory at a chosen reading, as an allocation would.
    long clockReads = 0;
    long failAtRead = -1;
    auto clock = [&] {
        if (++clockReads == failAtRead)
            throw std::bad_alloc();
        return std::chrono::system_clock::now();
    };
    TAnswerOk answerOk;
    TForm1 form(TForm1Seams {.Clock = clock, .WarningBox = &answerOk, .Regional = {}});

    long raised = 0;
    long rssAt1000 = -1;
    const auto start = std::chrono::steady_clock::now();
    for (long n = 1; n <= refreshes; ++n) {
        SetTables(n);
        if (n % 97 == 0)
            failAtRead = clockReads + 1 + n % 40;  // somewhere among the rows of this refresh
        try {
            form.TimerTimer(form.Timer.get());
        } catch (const std::bad_alloc&) {
            ++raised;  // the window's error box would show it; the program goes on
        }
        failAtRead = -1;
        application.ProcessMessages();
        if (n == 1000)
            rssAt1000 = ResidentKib();
    }
    const long rssAtEnd = ResidentKib();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    fake::Reset();

    std::printf(
        "soak: %ld refreshes in %.1f s, %ld warnings answered, %ld refreshes ended by exhausted memory\n",
        refreshes, seconds, answerOk.Shown(), raised);
    if (refreshes >= 1000) {
        std::printf("soak: VmRSS after refresh 1000: %ld KiB; after refresh %ld: %ld KiB; growth %ld KiB\n",
            rssAt1000, refreshes, rssAtEnd, rssAtEnd - rssAt1000);
        if (maxGrowthKib >= 0 && rssAtEnd - rssAt1000 > maxGrowthKib) {
            std::printf("soak: FAILED, growth above %ld KiB\n", maxGrowthKib);
            return 1;
        }
    }
    return 0;
}
