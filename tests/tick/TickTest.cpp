// portulon-tick over the scripted backend, made slower than the window's timer (1000 ms): a
// tick of the real timer that comes due during a refresh must not add a refresh of its own.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/sockettables/fake/FakeSocketTables.h"
#include "tools/tick/Tick.h"

namespace {

TEST(TickTest, RunsExactlyTheRefreshesAskedForWhenEachOutlastsTheTimersInterval)
{
    fake::Reset();
    fake::SetTcpRows({fake::TcpRow(MIB_TCP_STATE_LISTEN, fake::Address(127, 0, 0, 1), 8080, 0, 0)});
    fake::SetUdpRows({fake::UdpRow(fake::Address(127, 0, 0, 1), 1900)});
    // Four table calls per refresh (size query and read of each table): 1.2 s a refresh.
    fake::SetCallDelay(std::chrono::milliseconds(300));

    std::vector<std::string> args {"portulon-tick", "--ticks", "2", "--time"};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    testing::internal::CaptureStdout();
    const int status = RunTick(static_cast<int>(args.size()), argv.data());
    const std::string out = testing::internal::GetCapturedStdout();
    const size_t tcpCalls = fake::TcpCalls().size();
    const size_t udpCalls = fake::UdpCalls().size();
    fake::Reset();

    EXPECT_EQ(status, 0);
    // One line of wall time per refresh, each longer than the interval.
    std::vector<long long> times;
    size_t begin = 0;
    for (size_t end; (end = out.find('\n', begin)) != std::string::npos; begin = end + 1)
        times.push_back(std::stoll(out.substr(begin, end - begin)));
    ASSERT_EQ(times.size(), 2u) << out;
    for (const long long microseconds : times)
        EXPECT_GT(microseconds, 1000000) << out;
    EXPECT_EQ(tcpCalls, 4u);
    EXPECT_EQ(udpCalls, 4u);
}

}  // namespace
