/*
 * Replaces the table view's copy key with one that puts every selected cell on the clipboard, read
 * through the model's display text. Other keys keep QTableView's handling.
 */
#include "platform/controls/qt/GridView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <algorithm>

void TGridView::keyPressEvent(QKeyEvent* event)
{
    if (!event->matches(QKeySequence::Copy)) {
        QTableView::keyPressEvent(event);
        return;
    }
    // The view's own copy takes the current cell alone.
    if (const QItemSelectionModel* selection = selectionModel()) {
        const QString text = SelectedCellsText(*selection);
        if (!text.isEmpty())
            QGuiApplication::clipboard()->setText(text);
    }
    // The key is accepted even with nothing selected, so the copy key goes no further.
    event->accept();
}

QString SelectedCellsText(const QItemSelectionModel& selection)
{
    QModelIndexList cells = selection.selectedIndexes();
    // The cells are sorted by row, then column. Cells a and b on row 0 and c on row 1, in any
    // order, give "a\tb\nc\n".
    std::sort(cells.begin(), cells.end(), [](const QModelIndex& a, const QModelIndex& b) {
        return a.row() != b.row() ? a.row() < b.row() : a.column() < b.column();
    });
    QString text;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            text += cells[i].row() == cells[i - 1].row() ? QLatin1Char('\t') : QLatin1Char('\n');
        text += cells[i].data(Qt::DisplayRole).toString();
    }
    if (!cells.isEmpty())
        text += QLatin1Char('\n');
    return text;
}
