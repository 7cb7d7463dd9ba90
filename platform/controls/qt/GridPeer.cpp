/*
 * Builds the grid's Qt side: a TGridView showing a TGridModel over the grid's cells, set up as a
 * read-only, headerless table. The grid reports its changes through Changed and RowsWritten. Row
 * counts and written rows go to the model, which queues them for one publication, while column
 * widths and titles are applied here.
 */
#include "platform/controls/qt/GridPeer.h"

#include <QHeaderView>

#include "platform/controls/TStringGrid.h"
#include "platform/controls/qt/GridView.h"

TQtGridPeer::TQtGridPeer(TStringGrid& grid)
    : TQtControlPeer(grid, std::make_unique<TGridView>()),
      grid_(grid),
      model_(std::make_unique<TGridModel>(grid))
{
    QTableView& view = View();
    // Brings the model up to date with the grid before the view attaches and first reads it.
    model_->Publish();
    view.setModel(model_.get());
    view.setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Allows one rectangular block of single cells, which the view's copy turns into tab-separated
    // lines.
    view.setSelectionMode(QAbstractItemView::ContiguousSelection);
    view.setSelectionBehavior(QAbstractItemView::SelectItems);
    view.setShowGrid(true);
    view.setWordWrap(false);
    view.setTextElideMode(Qt::ElideNone);
    view.setCornerButtonEnabled(false);
    // Tab leaves the grid for the next control; arrows, Page keys and Home/End move inside.
    view.setTabKeyNavigation(false);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The hidden headers still carry the sizes: they are fixed, never moved, and may be as narrow
    // as one pixel.
    for (QHeaderView* header : {view.horizontalHeader(), view.verticalHeader()}) {
        header->hide();
        header->setSectionsMovable(false);
        header->setSectionResizeMode(QHeaderView::Fixed);
        header->setMinimumSectionSize(1);
        header->setStretchLastSection(false);
    }
    Changed(TChange::ColWidths);
}

TQtGridPeer::~TQtGridPeer()
{
    // Members are destroyed before the base that owns the view, so the view must drop its pointer
    // to model_ first.
    View().setModel(nullptr);
}

// A refresh tells of the row count once per row it writes: that case takes a few
// instructions, the others are calls of their own.
void TQtGridPeer::Changed(TChange what)
{
    // A row count change goes straight to the model's queue.
    if (what == TChange::RowCount) [[likely]] {
        model_->NoteRowCountChanged();
        return;
    }
    switch (what) {
    case TChange::ColWidths:
        ShowColWidths();
        break;
    case TChange::AccessibleName:
        ShowColumnTitles();
        break;
    default:
        TQtControlPeer::Changed(what);
        break;
    }
}

void TQtGridPeer::ShowColWidths()
{
    QHeaderView& columns = *View().horizontalHeader();
    columns.setDefaultSectionSize(grid_.DefaultColWidth());
    for (int col = 0; col < grid_.ColCount(); ++col)
        columns.resizeSection(col, grid_.ColWidth(col));
    View().verticalHeader()->setDefaultSectionSize(grid_.DefaultRowHeight());
}

void TQtGridPeer::ShowColumnTitles()
{
    TQtControlPeer::Changed(TChange::AccessibleName);
    model_->NoteColumnTitlesChanged();
}

void TQtGridPeer::RowsWritten(int first, int last)
{
    model_->NoteRowsWritten(first, last);
}

std::unique_ptr<TStringGridPeer> CreatePeer(TStringGrid& grid)
{
    return std::make_unique<TQtGridPeer>(grid);
}
