#include <random>

#include "tests/ui/FormFixture.h"
#include "tests/ui/PlainScan.h"

namespace {

using DifferentialTest = FormTest;

TEST_F(DifferentialTest, TheIndexDecidesAsThePlainScanOnRandomTables)
{
    std::mt19937 random(20030101);
    const std::vector<std::string> ports = {"LOCSVC", " 443", "FTP ", "FTP", "  ON", "  OFF", ""};
    const std::vector<std::string> addresses = {"...", "  0.  0.  0.  0", "127.  0.  0.  1", ""};
    const std::vector<std::string> states = {"listening", "established", ""};
    auto pick = [&](const std::vector<std::string>& pool) { return pool[random() % pool.size()]; };

    int listed = 0;
    for (int step = 0; step < 20000; ++step) {
        const unsigned action = random() % 100;
        if (action < 2) {
            form->sbClearClick(nullptr);
        } else if (action < 5) {
            form->cbShowListeners->SetState(
                static_cast<TCheckBoxState>(random() % 3));  // writes a marker row
        } else {
            const TTcpConnStatus record {
                pick(addresses), pick(ports), pick(addresses), pick(ports), pick(states)};
            const bool expected =
                PlainScanShouldList(*form->sgConnHist, form->cbShowListeners->State(), record);
            ASSERT_EQ(form->ShouldListConnection(record), expected) << "step " << step;
            if (expected || action < 8) {  // now and then a duplicate row, as a direct append may write
                form->AppendConnectionRow(record);
                ++listed;
            }
        }
    }
    EXPECT_GT(listed, 100);
}

// Whole refreshes over tables full of duplicates, each list read over the last one's records:
// the grid holds what the plain scan would have listed from the same snapshot.
TEST_F(DifferentialTest, ARefreshListsWhatThePlainScanListsFromTheSameSnapshot)
{
    std::mt19937 random(20030102);
    const std::vector<uint32_t> addresses = {
        fake::Address(0, 0, 0, 0), fake::Address(127, 0, 0, 1), fake::Address(10, 0, 0, 1)};
    const std::vector<uint16_t> ports = {21, 80, 5000, 5001, 40000};
    const std::vector<uint32_t> states = {MIB_TCP_STATE_LISTEN, MIB_TCP_STATE_ESTAB, MIB_TCP_STATE_TIME_WAIT};
    auto pick = [&](const auto& pool) { return pool[random() % pool.size()]; };

    std::unique_ptr<TForm1> plain = MakeForm();
    for (int round = 0; round < 30; ++round) {
        std::vector<MIB_TCPROW> rows(random() % 400);
        for (MIB_TCPROW& row : rows) {
            const uint32_t state = pick(states);
            row = state == MIB_TCP_STATE_LISTEN
                ? fake::TcpRow(state, pick(addresses), pick(ports), 0, 0)
                : fake::TcpRow(state, pick(addresses), pick(ports), pick(addresses), pick(ports));
        }
        fake::SetTcpRows(rows);
        const auto state = static_cast<TCheckBoxState>(random() % 3);
        form->cbShowListeners->SetState(state);
        form->TimerTimer(nullptr);

        plain->cbShowListeners->SetState(state);
        plain->sbClearClick(nullptr);
        std::vector<TTcpConnStatus> list;
        ReadTcpConnections(&list);
        for (const TTcpConnStatus& record : list) {
            if (PlainScanShouldList(*plain->sgConnHist, state, record))
                plain->AppendConnectionRow(record);
        }

        ASSERT_EQ(RowCount(), plain->sgConnHist->RowCount()) << "round " << round;
        for (int row = 0; row < RowCount(); ++row) {
            for (int col = colLocalAddress; col < kGridColumns; ++col)
                ASSERT_EQ(form->sgConnHist->Cells(col, row), plain->sgConnHist->Cells(col, row))
                    << "round " << round << ", row " << row << ", column " << col;
        }
    }
}

}  // namespace
