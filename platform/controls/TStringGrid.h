#pragma once
// A grid of text cells. Cells are kept by row index, independently of RowCount: lowering
// RowCount empties nothing, and rows that come back show what their indexes still hold.
// The view hears of changes once per turn of the event loop, as the rows written since.

#include <QTableView>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/controls/TControl.h"

class TGridModel;

class TStringGrid final : public TControl {
public:
    TStringGrid(QWidget* parent, int colCount);
    ~TStringGrid() override;

    int ColCount() const { return colCount_; }
    const std::string& Cells(int col, int row) const;
    void SetCells(int col, int row, std::string_view text);
    // Empties every cell of the row; the row keeps its storage for the next texts.
    void EmptyRow(int row);

    int RowCount() const { return rowCount_; }
    // Same value: nothing changes. FixedRows is lowered to value - 1 when not below it.
    void SetRowCount(int rowCount);
    int FixedRows() const { return fixedRows_; }
    int FixedCols() const { return 0; }

    void SetDefaultColWidth(int width);
    void SetColWidth(int col, int width);
    int ColWidth(int col) const;
    void SetDefaultRowHeight(int height);
    int DefaultRowHeight() const;

    QTableView* View() const { return view_; }
    TGridModel* Model() const { return model_.get(); }

private:
    void NoteWritten(int row);
    size_t Slot(int col, int row) const
    {
        return static_cast<size_t>(row) * static_cast<size_t>(colCount_) + static_cast<size_t>(col);
    }

    QTableView* view_;
    std::unique_ptr<TGridModel> model_;
    int colCount_;
    int rowCount_ = 5;
    int fixedRows_ = 1;
    // Row-major cells of every row ever written; it never shrinks, and emptied cells keep
    // their storage for the next texts.
    std::vector<std::string> cells_;
    // Per stored row: whether its cells are to be read; an emptied row reads as empty.
    std::vector<bool> rowHolds_;
    size_t storedRows_ = 0;
};
