// The Linux backend's storage over scripted dumps: a steady pair of tables gives nothing back,
// a spike's storage is given back once it has passed.

#include <algorithm>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "platform/memory/FreedMemory.h"
#include "platform/sockettables/SocketTables.h"
#include "tests/faults/ScriptedTransport.h"
#include "tests/support/DiagReplies.h"

namespace {

using faults::RecvStep;
using faults::Script;
using faults::ScriptedTransport;
using faults::TransportInPlace;
using testsupport::Reply;

// A dump of `pairs` established loopback pairs and a listener, or (udp) of sockets on
// 127.0.0.1:5000 and :5001, whose one differing key byte sorts them in one pass.
Script Dump(int pairs, bool udp)
{
    constexpr int kPerDatagram = 200;
    Script script;
    for (int first = 0; first < pairs; first += kPerDatagram) {
        script.recv.push_back({[=](uint32_t seq, uint32_t portid) {
            Reply reply(seq, portid);
            for (int i = first; i < std::min(pairs, first + kPerDatagram); ++i) {
                const auto port = static_cast<uint16_t>(10000 + i);
                reply.Socket(1, "127.0.0.1", 2000, "127.0.0.1", port)
                    .Socket(1, "127.0.0.1", port, "127.0.0.1", 2000);
            }
            return reply.bytes();
        }});
    }
    script.recv.push_back({[=](uint32_t seq, uint32_t portid) {
        Reply reply(seq, portid);
        if (udp)
            reply.Socket(7, "127.0.0.1", 5000, "0.0.0.0", 0).Socket(7, "127.0.0.1", 5001, "0.0.0.0", 0);
        else
            reply.Socket(10, "127.0.0.1", 2000, "0.0.0.0", 0);
        return reply.Done().bytes();
    }});
    return script;
}

// One refresh's two sorted reads, as the readers make them: size query, then read.
void ReadBoth(ScriptedTransport& tcp, ScriptedTransport& udp, size_t tcpRows)
{
    std::vector<unsigned char> table;
    for (const bool isTcp : {true, false}) {
        TransportInPlace inPlace(isTcp ? tcp : udp);
        ULONG size = 0;
        const ULONG query = isTcp ? sockettables::GetTcpTable(nullptr, &size, true)
                                  : sockettables::GetUdpTable(nullptr, &size, true);
        ASSERT_EQ(query, static_cast<ULONG>(ERROR_INSUFFICIENT_BUFFER));
        table.resize(size);
        const ULONG read = isTcp
            ? sockettables::GetTcpTable(reinterpret_cast<PMIB_TCPTABLE>(table.data()), &size, true)
            : sockettables::GetUdpTable(reinterpret_cast<PMIB_UDPTABLE>(table.data()), &size, true);
        ASSERT_EQ(read, static_cast<ULONG>(NO_ERROR));
        uint32_t rows;
        std::memcpy(&rows, table.data(), sizeof rows);
        ASSERT_EQ(rows, isTcp ? tcpRows : 2u);
    }
}

TEST(SteadyStorage, ASteadyTableGivesNothingBackAndASpikesStorageIsGivenBack)
{
    ScriptedTransport steadyTcp(Dump(3000, false));
    ScriptedTransport udp(Dump(0, true));
    const size_t before = FreedMemoryReturns();
    for (int refresh = 0; refresh < 40; ++refresh)
        ASSERT_NO_FATAL_FAILURE(ReadBoth(steadyTcp, udp, 6001));
    EXPECT_EQ(FreedMemoryReturns() - before, 0u) << "storage given back on a steady table";

    ScriptedTransport spike(Dump(25000, false));
    ASSERT_NO_FATAL_FAILURE(ReadBoth(spike, udp, 50001));
    const size_t afterSpike = FreedMemoryReturns();
    for (int refresh = 0; refresh < 20; ++refresh)
        ASSERT_NO_FATAL_FAILURE(ReadBoth(steadyTcp, udp, 6001));
    EXPECT_GT(FreedMemoryReturns() - afterSpike, 0u) << "the spike's storage stayed";
}

}  // namespace
