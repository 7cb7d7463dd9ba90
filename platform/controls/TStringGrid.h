#pragma once
// A grid of text cells. Cells are kept by row index, independently of RowCount: lowering
// RowCount empties nothing, and rows that come back show what their indexes still hold. The
// user can select and scroll but not edit, resize or move; the peer reads cells on demand.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/SpareCapacity.h"
#include "common/TextStore.h"
#include "platform/controls/TControl.h"

class TStringGrid final : public TControl {
public:
    TStringGrid(TForm* parent, int colCount);
    ~TStringGrid() override;

    int ColCount() const { return colCount_; }
    const std::string& Cells(int col, int row) const;
    void SetCells(int col, int row, std::string_view text);
    // Writes the row's cells from column 0 on, one text each, as SetCells would one by one;
    // the view hears of the row once. Inline: a refresh writes every row with it, and a call
    // with as many texts as columns copies each text straight to its cell, unrolled.
    void SetRowCells(int row, std::initializer_list<std::string_view> texts)
    {
        const size_t given = std::min(texts.size(), static_cast<size_t>(colCount_));
        if (given == 0 || !OpenRow(row, given == static_cast<size_t>(colCount_)))
            return;
        std::string* const cells = RowCells(row);
        const std::string_view* const text = texts.begin();
        if (given == texts.size()) {
#pragma GCC unroll 16
            for (size_t col = 0; col < texts.size(); ++col)
                StoreText(cells[col], text[col]);
        } else {
            StoreCells(cells, text, given);
        }
        NoteWritten(row, row);
    }
    // How many writes (and emptyings) the cells have had: what a reader keeps of them holds
    // while this is unchanged.
    uint64_t Writes() const
    {
        return writes_;
    }
    // Empties every cell of the row; the row keeps its storage for the next texts.
    void EmptyRow(int row);
    // Empties every cell of rows first..last, as EmptyRow would one by one. Storage of
    // emptied rows that has long been far more than the rows written between emptyings is
    // given back; what the cells show stays the same.
    void EmptyRows(int first, int last);

    int RowCount() const
    {
        return rowCount_;
    }
    // Same value: nothing changes. FixedRows is lowered to value - 1 when not below it.
    void SetRowCount(int rowCount);
    int FixedRows() const
    {
        return fixedRows_;
    }
    int FixedCols() const
    {
        return 0;
    }

    int DefaultColWidth() const
    {
        return defaultColWidth_;
    }
    // Sets every column to the width.
    void SetDefaultColWidth(int width);
    int ColWidth(int col) const;
    void SetColWidth(int col, int width);
    int DefaultRowHeight() const
    {
        return defaultRowHeight_;
    }
    void SetDefaultRowHeight(int height);

    // Names of the columns for a screen reader; the grid shows no header.
    const std::string& ColumnTitle(int col) const;
    void SetColumnTitle(int col, const std::string& title);

    // Describes a row on demand (a tooltip, an accessible description); empty: nothing to
    // say. Asked only when a view wants the text, never while rows are written.
    std::function<std::string(int row)> OnRowHint;
    std::string RowHint(int row) const;

    TStringGridPeer* GridPeer() const
    {
        return peer_;
    }

private:
    void NoteWritten(int first, int last);
    // Makes the row writable: stored, and its cells empty if it was emptied. Returns whether
    // the row was valid.
    bool OpenRow(int row, bool wholeRow)
    {
        if (row < 0)
            return false;
        if (static_cast<size_t>(row) >= storedRows_)
            StoreRows(row);
        uint8_t& holds = rowHolds_[static_cast<size_t>(row)];
        if (!holds) {
            // The row was emptied: its cells still hold their old texts, out of sight. A write
            // of the whole row replaces them all, and their storage (and length) serves the
            // new ones.
            if (!wholeRow)
                EmptyCells(row);
            holds = 1;
            heldEnd_ = std::max(heldEnd_, static_cast<size_t>(row) + 1);
            writtenSinceReview_ = true;
        }
        return true;
    }
    void EmptyCells(int row);
    static void StoreCells(std::string* cells, const std::string_view* texts, size_t count);
    void StoreRows(int row);  // stores rows up to `row`
    // Gives back the blocks past heldEnd_ when the store has long been far larger than
    // neededEnd_ at each use.
    void ReviewStorage();
    // The cells of a stored row, columns 0 to colCount_ - 1.
    std::string* RowCells(int row) const
    {
        const auto index = static_cast<size_t>(row);
        return blocks_[index / kBlockRows].get() + index % kBlockRows * static_cast<size_t>(colCount_);
    }

    int colCount_;
    int rowCount_ = 5;
    int fixedRows_ = 1;
    int defaultColWidth_ = 64;
    int defaultRowHeight_ = 24;
    std::vector<int> colWidths_;
    std::vector<std::string> columnTitles_;
    // Row-major cells of the rows written, in blocks of kBlockRows rows: the store grows by a
    // block, never by copying what it holds (and never holds two copies of it at once).
    // Emptied cells keep their storage for the next texts; blocks of emptied rows only are
    // freed once a spike of rows has long passed (spareRows_).
    static constexpr size_t kBlockRows = 1024;
    std::vector<std::unique_ptr<std::string[]>> blocks_;
    // Per stored row: whether its cells are to be read (1); an emptied row reads as empty.
    std::vector<uint8_t> rowHolds_;
    size_t storedRows_ = 0;
    size_t heldEnd_ = 0;  // one past the last row whose cells are to be read
    // The largest heldEnd_ since the store was last reviewed (as of the last emptying of the
    // end), and whether a row was written since: a use of the store is the rows written, then
    // emptied from the end.
    size_t neededEnd_ = 0;
    bool writtenSinceReview_ = false;
    TSpareCapacity spareRows_ {2 * kBlockRows};
    uint64_t writes_ = 0;
    TStringGridPeer* peer_ = nullptr;  // owned by TControl
};
