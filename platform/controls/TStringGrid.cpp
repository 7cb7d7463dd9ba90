#include "platform/controls/TStringGrid.h"

#include <algorithm>
#include <cstddef>
#include <memory>

#include "common/TextStore.h"
#include "platform/memory/FreedMemory.h"

namespace {

const std::string kEmpty;

}  // namespace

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
    return RowCells(row)[col];
}

void TStringGrid::StoreRows(int row)
{
    storedRows_ = static_cast<size_t>(row) + 1;
    while (blocks_.size() * kBlockRows < storedRows_)
        blocks_.push_back(std::make_unique<std::string[]>(kBlockRows * static_cast<size_t>(colCount_)));
    rowHolds_.resize(storedRows_, 0);
}

void TStringGrid::EmptyCells(int row)
{
    std::string* const cells = RowCells(row);
    for (int c = 0; c < colCount_; ++c)
        cells[c].clear();
}

void TStringGrid::StoreCells(std::string* cells, const std::string_view* texts, size_t count)
{
    for (size_t col = 0; col < count; ++col)
        StoreText(cells[col], texts[col]);
}

void TStringGrid::SetCells(int col, int row, std::string_view text)
{
    if (col < 0 || col >= colCount_ || !OpenRow(row, false))
        return;
    StoreText(RowCells(row)[col], text);
    NoteWritten(row, row);
}

void TStringGrid::EmptyRow(int row)
{
    EmptyRows(row, row);
}

void TStringGrid::EmptyRows(int first, int last)
{
    first = std::max(first, 0);
    last = std::min(last, static_cast<int>(storedRows_) - 1);
    if (first > last)
        return;
    // Marked, not swept: a clear of 100,000 rows touches one flag per row instead of every
    // cell, and the cells are emptied when the row is next written.
    std::fill(rowHolds_.begin() + first, rowHolds_.begin() + last + 1, 0);
    NoteWritten(first, last);
    const auto from = static_cast<size_t>(first);
    if (from >= heldEnd_ || static_cast<size_t>(last) + 1 < heldEnd_)
        return;  // the last row holding cells is not among these
    neededEnd_ = std::max(neededEnd_, heldEnd_);
    // The held rows now end before `first`: where, the flags tell, read back from `first`
    // over the rows emptied earlier (none after a clear from row 0).
    const auto held = std::find(rowHolds_.rend() - static_cast<std::ptrdiff_t>(from), rowHolds_.rend(), 1);
    heldEnd_ = static_cast<size_t>(rowHolds_.rend() - held);
    // One use of the store: the rows written since the last, now emptied from the end. An
    // emptying with no row written since (rows emptied one by one) is part of the same use.
    if (writtenSinceReview_) {
        ReviewStorage();
        writtenSinceReview_ = false;
        neededEnd_ = heldEnd_;
    }
}

void TStringGrid::ReviewStorage()
{
    const size_t keep = spareRows_.Review(blocks_.size() * kBlockRows, neededEnd_);
    if (keep == 0)
        return;
    const size_t blocks = (std::max(keep, heldEnd_) + kBlockRows - 1) / kBlockRows;
    if (blocks >= blocks_.size())
        return;
    blocks_.resize(blocks);
    storedRows_ = std::min(storedRows_, blocks * kBlockRows);
    rowHolds_.resize(storedRows_);  // a byte a row: its storage stays
    ReturnFreedMemory();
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

void TStringGrid::NoteWritten(int first, int last)
{
    ++writes_;
    if (peer_ != nullptr)
        peer_->RowsWritten(first, last);
}
