#include <random>
#include <span>

#include "ui/ConnectionIndex.h"
#include "ui/ConnectionSnapshot.h"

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

// The index alone, its operations called in orders that no tick uses: lookups anywhere in the
// list, records written over in place (under a new generation) between a lookup and the
// row that writes them, rows added for records looked up long before, clears at any time.
// Every answer is the plain scan's.
TEST(IndexDifferentialTest, AnswersAsThePlainScanWhateverOrderItsOperationsComeIn)
{
    std::mt19937 random(20030103);
    const std::vector<std::string> ports = {"LOCSVC", " 443", "FTP ", "FTP", "", "  22", " 8080", "HTTP"};
    const std::vector<std::string> addresses = {"...", "127.  0.  0.  1", " 10.  0.  0.  1", ""};
    const std::vector<std::string> states = {"listening", "established", ""};
    auto pick = [&](const std::vector<std::string>& pool) { return pool[random() % pool.size()]; };
    auto fill = [&](TTcpConnStatus& record) {
        record = {pick(addresses), pick(ports), pick(addresses), pick(ports), pick(states)};
    };

    TStringGrid grid(nullptr, kGridColumns);
    grid.SetRowCount(1);
    TConnectionIndex index(grid);
    std::vector<TTcpConnStatus> list(40);
    for (TTcpConnStatus& record : list)
        fill(record);
    TConnectionIndex::TGeneration generation = 1;
    size_t lastLooked = 0;

    auto writeRow = [&](const TTcpConnStatus& record) {
        const int r = grid.RowCount() - 1;
        grid.SetRowCells(r,
            {"d", "t", record.LocalAddress, record.LocalPort, record.RemoteAddress, record.RemotePort,
                record.StateName});
        return r;
    };
    int found = 0;
    for (int step = 0; step < 30000; ++step) {
        const unsigned action = random() % 100;
        if (action < 1) {
            grid.EmptyRows(0, grid.RowCount() - 1);
            grid.SetRowCount(1);
            index.Clear();
        } else if (action < 15) {
            // Records written over in place, now and then the one looked up last; or the list
            // moved to new storage.
            ++generation;
            if (action < 5)
                list.reserve(list.capacity() + 1);
            for (int n = 0; n < 4; ++n)
                fill(list[n == 0 ? lastLooked : random() % list.size()]);
        } else if (action < 55) {
            const size_t i = random() % list.size();
            const std::span<const TTcpConnStatus> after(list.data() + i + 1, list.size() - i - 1);
            const bool expected = !PlainScanShouldList(grid, cbChecked, list[i]);
            ASSERT_EQ(index.Contains(list[i], after, generation), expected) << "step " << step;
            found += expected ? 1 : 0;
            lastLooked = i;
        } else if (action < 85) {
            // Mostly the record looked up last, of this generation or of none.
            const size_t i = action < 75 ? lastLooked : random() % list.size();
            const int r = writeRow(list[i]);
            index.AddRow(r, &list[i], action % 2 == 0 ? generation : 0);
            grid.SetRowCount(r + 2);
            ASSERT_TRUE(index.Contains(list[i], {}, generation)) << "step " << step;
        } else if (action < 92) {
            const int r = writeRow(list[random() % list.size()]);
            index.AddRow(r);
            grid.SetRowCount(r + 2);
        } else {
            TTcpConnStatus loose;
            fill(loose);
            ASSERT_EQ(index.Contains(loose), !PlainScanShouldList(grid, cbChecked, loose)) << "step " << step;
        }
    }
    EXPECT_GT(found, 1000);
}

// Two reads into one snapshot, the second writing other texts over records the index has
// looked up, or fetched ahead, under the first: a pass over the first table stops part way
// (as a tick that fails), the next pass starts where it stopped. Every answer, and every row
// added for a record looked up before the read, is the plain scan's.
TEST(IndexDifferentialTest, ASecondReadIntoTheSnapshotIsAnsweredWithItsOwnTexts)
{
    fake::Reset();
    auto table = [](uint16_t firstPort) {
        std::vector<MIB_TCPROW> rows;
        for (uint16_t i = 0; i < 64; ++i)
            rows.push_back(Established(fake::Address(10, 0, 0, 1), 40000, fake::Address(10, 0, 0, 2),
                static_cast<uint16_t>(firstPort + i)));
        return rows;
    };
    TStringGrid grid(nullptr, kGridColumns);
    grid.SetRowCount(1);
    TConnectionIndex index(grid);
    TConnectionSnapshot snapshot;
    auto writeRow = [&](const TTcpConnStatus& record) {
        const int r = grid.RowCount() - 1;
        grid.SetRowCells(r,
            {"d", "t", record.LocalAddress, record.LocalPort, record.RemoteAddress, record.RemotePort,
                record.StateName});
        grid.SetRowCount(r + 2);
        return r;
    };
    auto lookUp = [&](size_t i) {
        const std::span<const TTcpConnStatus> records = snapshot.Records();
        const TTcpConnStatus& record = records[i];
        return index.Contains(record, records.subspan(i + 1), snapshot.Find(record).Generation);
    };
    // The second table's even rows are in the grid, and none of the first's.
    fake::SetTcpRows(table(3000));
    snapshot.Read();
    for (size_t i = 0; i < snapshot.Records().size(); i += 2)
        index.AddRow(writeRow(snapshot.Records()[i]));

    constexpr size_t kStop = 10;
    fake::SetTcpRows(table(1000));
    snapshot.Read();
    for (size_t i = 0; i < kStop; ++i)
        ASSERT_FALSE(lookUp(i)) << i;

    fake::SetTcpRows(table(3000));
    snapshot.Read();
    const TTcpConnStatus& lastLooked = snapshot.Records()[kStop - 1];
    index.AddRow(writeRow(lastLooked), &lastLooked, snapshot.Find(lastLooked).Generation);
    for (size_t i = kStop - 1; i < snapshot.Records().size(); ++i)
        EXPECT_EQ(!lookUp(i), PlainScanShouldList(grid, cbChecked, snapshot.Records()[i])) << i;
    fake::Reset();
}

}  // namespace
