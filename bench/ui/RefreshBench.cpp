// One whole refresh of the window (clear, read, decide, append, warning answered OK, UDP
// lines, the view's update) on scripted tables of n distinct connections.

#include <benchmark/benchmark.h>

#include <vector>

#include "platform/controls/AnswerOk.h"
#include "platform/controls/TApplication.h"
#include "platform/sockettables/fake/FakeSocketTables.h"
#include "ui/TForm1.h"

namespace {

TApplication* Application = nullptr;

std::vector<MIB_TCPROW> DistinctConnections(int n)
{
    std::vector<MIB_TCPROW> rows;
    rows.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const auto host = static_cast<uint8_t>(i / 50000);
        const auto port = static_cast<uint16_t>(10000 + i % 50000);
        rows.push_back(fake::TcpRow(
            MIB_TCP_STATE_ESTAB, fake::Address(10, 0, 0, 1), 40000, fake::Address(10, 1, host, 2), port));
    }
    return rows;
}

void BM_Refresh(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    fake::Reset();
    fake::SetTcpRows(DistinctConnections(n));
    fake::SetUdpRows(
        {fake::UdpRow(fake::Address(0, 0, 0, 0), 53), fake::UdpRow(fake::Address(127, 0, 0, 1), 631)});
    TAnswerOk answerOk;
    TForm1Seams seams;
    seams.WarningBox = &answerOk;
    TForm1 form(std::move(seams));
    form.Timer->SetEnabled(false);
    form.TimerTimer(nullptr);  // warm: storage of the grid and the index grown once
    Application->ProcessMessages();
    for (auto _ : state) {
        form.TimerTimer(nullptr);
        Application->ProcessMessages();
    }
    state.SetItemsProcessed(state.iterations() * n);
    fake::Reset();
}
BENCHMARK(BM_Refresh)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char* argv[])
{
    TApplication application;
    application.Initialize(TDisplay::Offscreen);
    Application = &application;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
