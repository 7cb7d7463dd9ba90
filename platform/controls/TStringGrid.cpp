#include "platform/controls/TStringGrid.h"

#include <QHeaderView>

#include "platform/controls/GridModel.h"

namespace {
const std::string kEmpty;
}

TStringGrid::TStringGrid(QWidget* parent, int colCount)
    : TControl(new QTableView(parent)),
      view_(static_cast<QTableView*>(Handle())),
      model_(std::make_unique<TGridModel>(*this)),
      colCount_(colCount)
{
    model_->Publish();
    view_->setModel(model_.get());
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSelectionMode(QAbstractItemView::ContiguousSelection);
    view_->setSelectionBehavior(QAbstractItemView::SelectItems);
    view_->setShowGrid(true);
    view_->setWordWrap(false);
    view_->setTextElideMode(Qt::ElideNone);
    view_->setCornerButtonEnabled(false);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    for (QHeaderView* header : {view_->horizontalHeader(), view_->verticalHeader()}) {
        header->hide();
        header->setSectionsMovable(false);
        header->setSectionResizeMode(QHeaderView::Fixed);
        header->setMinimumSectionSize(1);
        header->setStretchLastSection(false);
    }
    SetDefaultColWidth(64);
    SetDefaultRowHeight(24);
}

TStringGrid::~TStringGrid()
{
    view_->setModel(nullptr);
}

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
    NoteWritten(row);
}

void TStringGrid::EmptyRow(int row)
{
    if (row < 0 || static_cast<size_t>(row) >= storedRows_)
        return;
    // Marked, not swept: a clear of 100,000 rows touches one flag per row instead of every
    // cell, and the cells are emptied when the row is next written.
    rowHolds_[static_cast<size_t>(row)] = false;
    NoteWritten(row);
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
        model_->NoteRowsWritten(fixedRows_, oldFixed - 1);
    }
    model_->NoteRowCountChanged();
}

void TStringGrid::SetDefaultColWidth(int width)
{
    view_->horizontalHeader()->setDefaultSectionSize(width);
    for (int col = 0; col < colCount_; ++col)
        view_->horizontalHeader()->resizeSection(col, width);
}

void TStringGrid::SetColWidth(int col, int width)
{
    view_->horizontalHeader()->resizeSection(col, width);
}

int TStringGrid::ColWidth(int col) const
{
    return view_->horizontalHeader()->sectionSize(col);
}

void TStringGrid::SetDefaultRowHeight(int height)
{
    view_->verticalHeader()->setDefaultSectionSize(height);
}

int TStringGrid::DefaultRowHeight() const
{
    return view_->verticalHeader()->defaultSectionSize();
}

void TStringGrid::NoteWritten(int row)
{
    model_->NoteRowsWritten(row, row);
}
