/*
 * Presents a TStringGrid to a Qt view as a flat table. The view sees publishedRows_ rows rather
 * than RowCount: Queue gathers changes, and Publish, run once from the event loop, inserts or
 * removes rows to match RowCount and then reports the dirty rows that were already shown. Cells,
 * the fixed rows' background and row hints are read from the grid only when the view asks for
 * them.
 */
#include "platform/controls/qt/GridModel.h"

#include <QApplication>
#include <QPalette>
#include <QTextDocument>
#include <algorithm>

#include "platform/controls/TStringGrid.h"
#include "platform/controls/qt/Texts.h"

TGridModel::TGridModel(const TStringGrid& grid) : grid_(grid)
{
}

int TGridModel::rowCount(const QModelIndex& parent) const
{
    // Only the root has rows; a cell never has children.
    return parent.isValid() ? 0 : publishedRows_;
}

int TGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : grid_.ColCount();
}

QVariant TGridModel::data(const QModelIndex& index, int role) const
{
    // Rows past publishedRows_ are not yet shown or already gone, and read as nothing.
    if (!index.isValid() || index.row() >= publishedRows_ || index.column() >= grid_.ColCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return ToQString(grid_.Cells(index.column(), index.row()));
    case Qt::BackgroundRole:
        // Fixed rows take the button colour of the application's palette.
        if (index.row() < grid_.FixedRows())
            return QApplication::palette().button();
        break;
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole: {
        // Asked only when the tooltip shows or a screen reader reads the cell: a view's
        // painting asks neither role, so a refresh never looks a hint up.
        const QString hint = ToQString(grid_.RowHint(index.row()));
        if (hint.isEmpty())
            break;
        // A tooltip takes text that looks like markup (a path with "<b>" in it) as markup.
        if (role == Qt::ToolTipRole && Qt::mightBeRichText(hint))
            return Qt::convertFromPlainText(hint, Qt::WhiteSpacePre);
        return hint;
    }
    default:
        break;
    }
    return {};
}

Qt::ItemFlags TGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

QVariant TGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and other roles fall back to the base class's defaults.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < grid_.ColCount())
        return ToQString(grid_.ColumnTitle(section));
    return QAbstractTableModel::headerData(section, orientation, role);
}

void TGridModel::NoteColumnTitlesChanged()
{
    // Any title may have changed, so the view rereads every column's.
    emit headerDataChanged(Qt::Horizontal, 0, grid_.ColCount() - 1);
}

void TGridModel::Queue()
{
    // Any number of changes before the event loop runs share one Publish.
    if (queued_)
        return;
    queued_ = true;
    QMetaObject::invokeMethod(
        this, [this] { Publish(); }, Qt::QueuedConnection);
}

void TGridModel::Publish()
{
    queued_ = false;
    const int target = grid_.RowCount();
    // Rows that were not shown before need no dataChanged: they are read as inserted.
    const int shownBefore = publishedRows_;
    if (target > publishedRows_) {
        beginInsertRows({}, publishedRows_, target - 1);
        publishedRows_ = target;
        endInsertRows();
    } else if (target < publishedRows_) {
        beginRemoveRows({}, target, publishedRows_ - 1);
        publishedRows_ = target;
        endRemoveRows();
    }
    // Only dirty rows shown both before and now get dataChanged: with rows 3 to 9 dirty, 5 shown
    // before and 8 now, last is min(9, 4, 7) = 4, so rows 3 to 4 are reported and rows 5 to 7
    // arrive as inserted.
    const int last = std::min({dirtyLast_, shownBefore - 1, publishedRows_ - 1});
    if (dirtyFirst_ >= 0 && dirtyFirst_ <= last)
        emit dataChanged(index(dirtyFirst_, 0), index(last, grid_.ColCount() - 1));
    // Minus one marks an empty span, whether or not anything was reported.
    dirtyFirst_ = -1;
    dirtyLast_ = -1;
}
