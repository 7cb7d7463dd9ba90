// The readers over fake tables of realistic size: mostly established connections from a
// few local addresses to many remote ones, some listeners and closing entries.

#include <benchmark/benchmark.h>

#include <random>

#include "net/IPHelper.h"
#include "platform/sockettables/fake/FakeSocketTables.h"

namespace {

using fake::Address;

// Seed 42 gives the same table on every run. roll splits rows into about 5% listeners (below 5),
// 80% established (5 to 84) and 15% TIME_WAIT (85 on).
std::vector<MIB_TCPROW> TcpRows(size_t count)
{
    std::mt19937 random(42);
    // 443 appears three times, so it is drawn about 3 times in 10.
    const uint16_t servicePorts[] = {80, 443, 443, 443, 22, 53, 8080, 5432, 993, 3306};
    std::vector<MIB_TCPROW> rows;
    rows.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t roll = random() % 100;
        const uint32_t local = Address(192, 168, 1, static_cast<uint8_t>(10 + random() % 3));
        // Client ports fall in 32768 to 60767.
        const auto ephemeral = static_cast<uint16_t>(32768 + random() % 28000);
        const uint16_t service = servicePorts[random() % std::size(servicePorts)];
        if (roll < 5) {
            rows.push_back(
                fake::TcpRow(MIB_TCP_STATE_LISTEN, random() % 2 ? 0 : Address(127, 0, 0, 1), service, 0, 0));
        } else if (roll < 85) {
            // Each established row gets a random remote address, so remotes rarely repeat.
            const uint32_t remote = Address(static_cast<uint8_t>(random()), static_cast<uint8_t>(random()),
                static_cast<uint8_t>(random()), static_cast<uint8_t>(random()));
            rows.push_back(fake::TcpRow(MIB_TCP_STATE_ESTAB, local, ephemeral, remote, service));
        } else {
            rows.push_back(
                fake::TcpRow(MIB_TCP_STATE_TIME_WAIT, local, ephemeral, Address(10, 0, 0, 138), service));
        }
    }
    return rows;
}

void BM_ReadTcpConnections(benchmark::State& state)
{
    fake::Reset();
    // The table is built before the timed loop; only ReadTcpConnections is measured.
    fake::SetTcpRows(TcpRows(static_cast<size_t>(state.range(0))));
    for (auto _ : state) {
        std::vector<TTcpConnStatus> list;
        ReadTcpConnections(&list);
        benchmark::DoNotOptimize(list.data());
    }
    // One item per row per iteration, so the rate reads as rows per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadTcpConnections)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_ReadUdpListeners(benchmark::State& state)
{
    fake::Reset();
    std::mt19937 random(7);
    std::vector<MIB_UDPROW> rows;
    for (int64_t i = 0; i < state.range(0); ++i) {
        // Every tenth row is port 53; the rest take 1024 to 65023. Every third row binds the
        // wildcard address.
        const auto port = static_cast<uint16_t>(i % 10 == 0 ? 53 : 1024 + random() % 64000);
        rows.push_back(fake::UdpRow(i % 3 == 0 ? 0 : Address(192, 168, 1, 10), port));
    }
    fake::SetUdpRows(rows);
    // lines lives outside the loop and is reused by each read.
    TStringList lines;
    for (auto _ : state) {
        ReadUdpListeners(&lines);
        benchmark::DoNotOptimize(lines.Count());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadUdpListeners)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
