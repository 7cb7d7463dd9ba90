#pragma once
// The grid's table view: a read-only QTableView whose copy keys (Ctrl+C, Ctrl+Insert) put
// the selected cells on the clipboard, one line per row, cells separated by a tab.

#include <QString>
#include <QTableView>

class QItemSelectionModel;

class TGridView final : public QTableView {
protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// The selected cells as shown, each row one line ending in "\n", its cells in column order
// separated by a tab; empty without a selection.
QString SelectedCellsText(const QItemSelectionModel& selection);
