#include <gtest/gtest.h>

#include "platform/controls/TStringGrid.h"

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

}  // namespace
