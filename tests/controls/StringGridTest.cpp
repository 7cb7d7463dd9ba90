#include <gtest/gtest.h>

#include "platform/controls/TStringGrid.h"
#include "platform/memory/FreedMemory.h"

namespace {

class StringGridTest : public ::testing::Test {
protected:
    TStringGrid grid {nullptr, 7};
};

TEST_F(StringGridTest, CellsKeepTheirTextsWhenRowCountShrinksAndGrows)
{
    grid.SetRowCount(4);
    grid.SetCells(2, 3, "kept");
    grid.SetRowCount(1);
    EXPECT_EQ(grid.Cells(2, 3), "kept");
    grid.SetRowCount(5);
    EXPECT_EQ(grid.Cells(2, 3), "kept");
    grid.EmptyRow(3);
    EXPECT_EQ(grid.Cells(2, 3), "");
    EXPECT_EQ(grid.Cells(6, 100), "");
}

TEST_F(StringGridTest, FixedRowsIsLoweredButNeverRaised)
{
    struct Case {
        int rowCount;
        int fixedRows;
    };
    // Starts with RowCount 5 and one fixed row.
    EXPECT_EQ(grid.FixedRows(), 1);
    EXPECT_EQ(grid.FixedCols(), 0);
    for (const Case c : {Case {2, 1}, Case {0, 0}, Case {1, 0}, Case {3, 0}}) {
        grid.SetRowCount(c.rowCount);
        EXPECT_EQ(grid.FixedRows(), c.fixedRows) << "RowCount " << c.rowCount;
    }
    EXPECT_EQ(grid.RowCount(), 3);
}

// Long after a spike of rows, the clears that follow give the storage of emptied rows back,
// which no cell shows: rows read as they did, rows held around the cleared ones keep their
// texts, and rows written again work.
TEST_F(StringGridTest, RowsReadTheSameAfterTheStorageOfASpikeIsGivenBack)
{
    grid.SetCells(3, 1, "below");
    grid.SetCells(3, 9000, "beyond");
    for (int row = 2; row < 5000; ++row)
        grid.SetRowCells(row, {"a", "b", "c", "d", "e", "f", "g"});
    for (int cycle = 0; cycle < 20; ++cycle) {
        grid.EmptyRows(2, cycle == 0 ? 4999 : 4);
        for (int row = 2; row < 5; ++row)
            grid.SetCells(1, row, "small");
    }
    EXPECT_EQ(grid.Cells(3, 9000), "beyond");
    grid.EmptyRow(9000);
    for (int cycle = 0; cycle < 20; ++cycle) {
        grid.EmptyRows(2, 4);
        for (int row = 2; row < 5; ++row)
            grid.SetCells(1, row, "small");
    }
    EXPECT_EQ(grid.Cells(3, 1), "below");
    EXPECT_EQ(grid.Cells(1, 4), "small");
    for (const int row : {5, 4000, 9000})
        EXPECT_EQ(grid.Cells(0, row) + grid.Cells(3, row), "") << row;
    grid.SetCells(2, 4500, "again");
    EXPECT_EQ(grid.Cells(2, 4500), "again");
    EXPECT_EQ(grid.Cells(2, 4499), "");
}

// A grid filled with the same rows again and again keeps its storage, however its rows are
// emptied: a use of the store is the rows written, then emptied, not each emptying.
TEST_F(StringGridTest, RowsEmptiedOneByOneKeepTheStorageOfASteadyGrid)
{
    constexpr int kRows = 5000;
    for (const bool fromTheEnd : {true, false}) {
        const size_t before = FreedMemoryReturns();
        for (int cycle = 0; cycle < 20; ++cycle) {
            for (int row = 0; row < kRows; ++row)
                grid.SetRowCells(row, {"a", "b", "c", "d", "e", "f", "g"});
            for (int n = 0; n < kRows; ++n)
                grid.EmptyRow(fromTheEnd ? kRows - 1 - n : n);
        }
        EXPECT_EQ(FreedMemoryReturns() - before, 0u) << (fromTheEnd ? "from the end" : "from the top");
        EXPECT_EQ(grid.Cells(0, 0) + grid.Cells(6, kRows - 1), "");
    }
}

}  // namespace
