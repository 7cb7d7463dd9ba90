#include "platform/controls/TStringGrid.h"

#include <algorithm>
#include <memory>

namespace {
const std::string kEmpty;
}

TStringGrid::TStringGrid(TForm* parent, int colCount)
    : TControl(parent, true),
      colCount_(std::max(colCount, 1)),
      colWidths_(static_cast<size_t>(colCount_), defaultColWidth_),
      columnTitles_(static_cast<size_t>(colCount_))
{
    std::unique_ptr<TStringGridPeer> peer = CreatePeer(*this);
    peer_ = peer.get();
    SetPeer(std::move(peer));
}

TStringGrid::~TStringGrid() = default;

const std::string& TStringGrid::Cells(int col, int row) const
{
    if (row < 0 || col < 0 || col >= colCount_ || static_cast<size_t>(row) >= storedRows_ ||
        !rowHolds_[static_cast<size_t>(row)])
        return kEmpty;
    return cells_[Slot(col, row)];
}

void TStringGrid::SetCells(int col, int row, std::string_view text)
{
    if (row < 0 || col < 0 || col >= colCount_)
        return;
    if (static_cast<size_t>(row) >= storedRows_) {
        storedRows_ = static_cast<size_t>(row) + 1;
        cells_.resize(storedRows_ * static_cast<size_t>(colCount_));
        rowHolds_.resize(storedRows_, false);
    }
    if (!rowHolds_[static_cast<size_t>(row)]) {
        // The row was emptied: its cells still hold their old texts, out of sight.
        for (int c = 0; c < colCount_; ++c)
            cells_[Slot(c, row)].clear();
        rowHolds_[static_cast<size_t>(row)] = true;
    }
    cells_[Slot(col, row)].assign(text);
    NoteWritten(row, row);
}

void TStringGrid::EmptyRow(int row)
{
    if (row < 0 || static_cast<size_t>(row) >= storedRows_)
        return;
    // Marked, not swept: a clear of 100,000 rows touches one flag per row instead of every
    // cell, and the cells are emptied when the row is next written.
    rowHolds_[static_cast<size_t>(row)] = false;
    NoteWritten(row, row);
}

void TStringGrid::SetRowCount(int rowCount)
{
    if (rowCount < 1)
        rowCount = 1;
    if (rowCount == rowCount_)
        return;
    rowCount_ = rowCount;
    if (fixedRows_ >= rowCount_) {
        const int oldFixed = fixedRows_;
        fixedRows_ = rowCount_ - 1;
        NoteWritten(fixedRows_, oldFixed - 1);
    }
    Changed(TChange::RowCount);
}

const std::string& TStringGrid::ColumnTitle(int col) const
{
    if (col < 0 || col >= colCount_)
        return kEmpty;
    return columnTitles_[static_cast<size_t>(col)];
}

void TStringGrid::SetColumnTitle(int col, const std::string& title)
{
    if (col < 0 || col >= colCount_ || columnTitles_[static_cast<size_t>(col)] == title)
        return;
    columnTitles_[static_cast<size_t>(col)] = title;
    Changed(TChange::AccessibleName);
}

std::string TStringGrid::RowHint(int row) const
{
    if (!OnRowHint || row < 0 || row >= rowCount_)
        return {};
    return OnRowHint(row);
}

void TStringGrid::SetDefaultColWidth(int width)
{
    defaultColWidth_ = width;
    std::fill(colWidths_.begin(), colWidths_.end(), width);
    Changed(TChange::ColWidths);
}

int TStringGrid::ColWidth(int col) const
{
    if (col < 0 || col >= colCount_)
        return 0;
    return colWidths_[static_cast<size_t>(col)];
}

void TStringGrid::SetColWidth(int col, int width)
{
    if (col < 0 || col >= colCount_)
        return;
    colWidths_[static_cast<size_t>(col)] = width;
    Changed(TChange::ColWidths);
}

void TStringGrid::SetDefaultRowHeight(int height)
{
    defaultRowHeight_ = height;
    Changed(TChange::ColWidths);
}

void TStringGrid::NoteWritten(int first, int last) const
{
    if (peer_ != nullptr)
        peer_->RowsWritten(first, last);
}
