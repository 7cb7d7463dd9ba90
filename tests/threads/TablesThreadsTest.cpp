// GetTcpTable and GetUdpTable called from two threads at once, as the system functions
// they mirror may be. The namespace holds only the test's sockets, so every call has one
// right answer; under ThreadSanitizer any race between the calls fails the run.

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/sockettables/SocketTables.h"
#include "tests/live/NamespaceTest.h"
#include "tests/live/Sockets.h"
#include "tests/support/TableCalls.h"

namespace {

constexpr int kRounds = 200;
constexpr uint32_t kTcpRows = 3;  // a listener and both ends of one connection
constexpr uint32_t kUdpRows = 2;

enum class Operation { GetTcpTable, GetUdpTable };

ULONG Call(Operation operation, void* table, ULONG* size)
{
    return GetTable(operation == Operation::GetTcpTable, table, size);
}

// One size query and one read, as a reader makes them: the row count read, or what failed.
std::string ReadOnce(Operation operation, uint32_t rows)
{
    ULONG size = 0;
    if (const ULONG result = Call(operation, nullptr, &size); result != ERROR_INSUFFICIENT_BUFFER)
        return "size query answered " + std::to_string(result);
    std::vector<unsigned char> table(size);
    if (const ULONG result = Call(operation, table.data(), &size); result != NO_ERROR)
        return "read answered " + std::to_string(result);
    uint32_t count = 0;
    std::memcpy(&count, table.data(), sizeof count);
    if (count != rows)
        return "read " + std::to_string(count) + " rows, not " + std::to_string(rows);
    return {};
}

class TablesThreads : public live::NamespaceTest {
protected:
    void SetUp() override
    {
        NamespaceTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        live::Socket listener = live::TcpListen("127.0.0.1", 40000);
        sockets_.push_back(live::TcpConnect("127.0.0.1", 41000, "127.0.0.1", 40000));
        sockets_.push_back(live::Accept(listener));
        sockets_.push_back(std::move(listener));
        sockets_.push_back(live::UdpBind("0.0.0.0", 53));
        sockets_.push_back(live::UdpBind("127.0.0.1", 40001));
        for (const live::Socket& s : sockets_)
            ASSERT_TRUE(s.valid()) << live::LastSocketError();
    }

    // Runs one thread per list of operations, each making its calls in turn for every
    // round, and returns the first failure of any call.
    static std::string RunAtOnce(const std::vector<std::vector<Operation>>& threads)
    {
        std::atomic<int> waiting {static_cast<int>(threads.size())};
        std::vector<std::string> failures(threads.size());
        std::vector<std::thread> running;
        for (size_t t = 0; t < threads.size(); ++t) {
            running.emplace_back([&, t] {
                // Start together, so the calls overlap from the first round.
                waiting.fetch_sub(1);
                while (waiting.load() > 0) { }
                for (int round = 0; round < kRounds && failures[t].empty(); ++round) {
                    for (Operation operation : threads[t]) {
                        failures[t] =
                            ReadOnce(operation, operation == Operation::GetTcpTable ? kTcpRows : kUdpRows);
                        if (!failures[t].empty())
                            break;
                    }
                }
            });
        }
        for (std::thread& thread : running)
            thread.join();
        for (const std::string& failure : failures) {
            if (!failure.empty())
                return failure;
        }
        return {};
    }

    std::vector<live::Socket> sockets_;
};

TEST_F(TablesThreads, TcpAndUdpTablesReadOnTwoThreadsAtOnceGiveWholeTables)
{
    EXPECT_EQ(RunAtOnce({{Operation::GetTcpTable}, {Operation::GetUdpTable}}), "");
}

TEST_F(TablesThreads, BothTablesReadOnTwoThreadsInOppositeOrderGiveWholeTables)
{
    EXPECT_EQ(RunAtOnce({{Operation::GetTcpTable, Operation::GetUdpTable},
                  {Operation::GetUdpTable, Operation::GetTcpTable}}),
        "");
}

}  // namespace
