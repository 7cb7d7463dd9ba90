/*
 * Tests the Qt peer of the seven-column string grid: how its QTableView is set up, its TGridModel,
 * keeping the scroll position, the copy keys and row hints. Writes to the grid reach the model
 * only when the event loop runs, and then as merged row signals. The model tests attach
 * QAbstractItemModelTester and fail on any Qt warning it reports. Tooltips and accessible cell
 * descriptions both come from OnRowHint, which is called only when one of them is asked for.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTextDocument>
#include <QToolTip>

#include "platform/controls/TStringGrid.h"
#include "platform/controls/qt/GridPeer.h"
#include "tests/controls/qt/TestForm.h"

namespace {

class StringGridPeerTest : public ::testing::Test {
protected:
    // dynamic_cast to a reference throws if the peer is not a TQtGridPeer, which fails the test.
    TQtGridPeer& Peer() { return dynamic_cast<TQtGridPeer&>(*grid.GridPeer()); }

    TTestForm form;
    TStringGrid grid {&form, 7};
};

TEST_F(StringGridPeerTest, ViewIsConfiguredForLargeReadOnlyTables)
{
    grid.SetDefaultRowHeight(16);
    grid.SetColWidth(2, 108);
    QTableView* view = &Peer().View();
    EXPECT_EQ(view->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(view->selectionMode(), QAbstractItemView::ContiguousSelection);
    EXPECT_EQ(view->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    EXPECT_EQ(view->horizontalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    EXPECT_FALSE(view->horizontalHeader()->sectionsMovable());
    EXPECT_FALSE(view->tabKeyNavigation()) << "Tab leaves the grid";
    EXPECT_TRUE(view->horizontalHeader()->isHidden());
    EXPECT_TRUE(view->verticalHeader()->isHidden());
    EXPECT_EQ(grid.DefaultRowHeight(), 16);
    EXPECT_EQ(grid.ColWidth(2), 108);
    // Cells cannot be edited through the model either, not just through the view's edit triggers.
    EXPECT_FALSE(Peer().Model().flags(Peer().Model().index(0, 0)).testFlag(Qt::ItemIsEditable));
}

// The model tester reports a broken model contract as warnings; each one fails the test.
class GridModelTest : public StringGridPeerTest {
protected:
    // previous_ is declared first, so Record is installed before the tester is built and catches
    // whatever the tester reports. processEvents then delivers pending grid work while the tester
    // is watching.
    GridModelTest() : previous_(qInstallMessageHandler(Record)) { QCoreApplication::processEvents(); }
    ~GridModelTest() override
    {
        // The old handler is restored before the check. The list is static, so it is cleared for
        // the next test.
        qInstallMessageHandler(previous_);
        EXPECT_TRUE(Warnings().isEmpty()) << Warnings().join('\n').toStdString();
        Warnings().clear();
    }
    static QStringList& Warnings()
    {
        static QStringList warnings;
        return warnings;
    }
    static void Record(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        // Debug and info messages are ignored. Warnings and more serious messages count as
        // failures.
        if (type != QtDebugMsg && type != QtInfoMsg)
            Warnings().append(message);
    }

    QtMessageHandler previous_;
    TGridModel& model = Peer().Model();
    QAbstractItemModelTester tester {&model, QAbstractItemModelTester::FailureReportingMode::Warning};
};

TEST_F(GridModelTest, ChangesReachTheViewOnlyWhenTheEventLoopRuns)
{
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    grid.SetRowCount(8);
    grid.SetCells(0, 7, "a");
    // Before the event loop runs, the model still has the 5 rows it had at construction.
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_EQ(inserted.count(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(model.rowCount(), 8);
    ASSERT_EQ(inserted.count(), 1);
    // Growing to 8 rows and writing row 7 arrive as one rowsInserted for rows 5 to 7, with the
    // write already visible.
    EXPECT_EQ(inserted[0][1].toInt(), 5);
    EXPECT_EQ(inserted[0][2].toInt(), 7);
    EXPECT_EQ(model.data(model.index(7, 0), Qt::DisplayRole).toString(), "a");
}

TEST_F(GridModelTest, RewritingTheSameRowsSignalsOnlyTheWrittenRangeAndKeepsTheSelection)
{
    grid.SetRowCount(100);
    for (int row = 0; row < 100; ++row)
        grid.SetCells(3, row, "old");
    QCoreApplication::processEvents();
    QItemSelectionModel& selection = *Peer().View().selectionModel();
    selection.select(model.index(40, 2), QItemSelectionModel::Select);

    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // A refresh that finds the same rows: empty them, shrink, write them again.
    for (int row = 0; row < 100; ++row)
        grid.EmptyRow(row);
    // The count drops to 1, climbs one row at a time to 60, and ends back at 100, the count the
    // model already shows.
    grid.SetRowCount(1);
    for (int row = 10; row < 60; ++row) {
        grid.SetCells(3, row, "x");
        grid.SetRowCount(row + 1);
    }
    grid.SetRowCount(100);
    QCoreApplication::processEvents();

    // The count the model sees does not change, so no rows are inserted or removed. The emptying
    // touched rows 0 to 99, and all changes merge into a single dataChanged over that range, which
    // leaves the selection on row 40 in place.
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(removed.count(), 0);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 0);
    EXPECT_EQ(changed[0][1].toModelIndex().row(), 99);
    EXPECT_TRUE(selection.isSelected(model.index(40, 2)));
}

TEST_F(GridModelTest, ShrinkingRemovesRowsAndSignalsOnlyRowsStillShown)
{
    grid.SetRowCount(10);
    QCoreApplication::processEvents();
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    grid.SetCells(0, 2, "kept");
    grid.SetCells(0, 8, "hidden");
    // Row 8 is written and then cut off by the shrink in the same turn of the event loop.
    grid.SetRowCount(4);
    QCoreApplication::processEvents();
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed[0][1].toInt(), 4);
    // One rowsRemoved covers rows 4 to 9.
    EXPECT_EQ(removed[0][2].toInt(), 9);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 2);
    // The changed range starts at row 2, the kept write, ends at row 3, and never reaches the
    // removed row 8.
    EXPECT_EQ(changed[0][1].toModelIndex().row(), 3);
}

TEST_F(StringGridPeerTest, ARefreshThatFindsTheSameRowsKeepsTheScrollPosition)
{
    grid.SetBounds(0, 0, 300, 150);
    grid.SetDefaultRowHeight(16);
    // Mirrors a window refresh: it empties every row, shrinks to 1 row, then writes 200 rows,
    // growing one at a time, and ends at 201 rows.
    auto refresh = [this] {
        for (int row = 0; row < grid.RowCount(); ++row)
            grid.EmptyRow(row);
        grid.SetRowCount(1);
        for (int row = 0; row < 200; ++row) {
            grid.SetCells(2, row, "127.  0.  0.  1");
            grid.SetRowCount(row + 2);
        }
    };
    refresh();
    ASSERT_TRUE(ShowForm(form));
    QScrollBar& scroll = *Peer().View().verticalScrollBar();
    // 201 rows of 16 px in a 150 px high grid give a scroll range well beyond 100, so
    // setValue(100) is not clamped.
    ASSERT_GT(scroll.maximum(), 100);
    scroll.setValue(100);
    for (int i = 0; i < 3; ++i) {
        refresh();
        QCoreApplication::processEvents();
    }
    // Each refresh ends with the same 201 rows, so no rows are removed and the view keeps its
    // offset.
    EXPECT_EQ(scroll.value(), 100);
}

// Cells as the window writes them: blanks inside and around the texts, empty cells.
void WriteRows(TStringGrid& grid)
{
    const char* const rows[][7] = {
        {"05.03.2024", "14:07:09", "127.  0.  0.  1", "  80 http", "  0.  0.  0.  0", "0", "LISTEN"},
        {"05.03.2024", " 9:07:10", " 10.  0.  0.  1", "40000", " 10.  0.  0.  2", "", "ESTABLISHED"},
    };
    // Four rows: the data goes into rows 1 and 2, and rows 0 and 3 stay empty.
    grid.SetRowCount(4);
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 7; ++col)
            grid.SetCells(col, row + 1, rows[row][col]);
    }
}

TEST_F(StringGridPeerTest, CopyKeysPutTheSelectedCellsOnTheClipboardOneLinePerRow)
{
    WriteRows(grid);
    grid.SetBounds(0, 0, 380, 150);
    ASSERT_TRUE(ShowForm(form));
    QTableView& view = Peer().View();
    QItemSelectionModel& selection = *view.selectionModel();
    QClipboard& clipboard = *QGuiApplication::clipboard();
    // Each case selects rows 1 to 2 across firstCol to lastCol. Cells are joined by tabs and every
    // row ends with a newline, the last one included. Blanks are kept, and the empty cell in row
    // 2, column 5 yields the bare second line of "0\n\n".
    const struct {
        Qt::Key key;
        int firstCol, lastCol;
        const char* copied;
    } cases[] = {
        {Qt::Key_C, 0, 6,
            "05.03.2024\t14:07:09\t127.  0.  0.  1\t  80 http\t  0.  0.  0.  0\t0\tLISTEN\n"
            "05.03.2024\t 9:07:10\t 10.  0.  0.  1\t40000\t 10.  0.  0.  2\t\tESTABLISHED\n"},
        {Qt::Key_Insert, 1, 2, "14:07:09\t127.  0.  0.  1\n 9:07:10\t 10.  0.  0.  1\n"},
        {Qt::Key_C, 5, 5, "0\n\n"},
    };
    for (const auto& c : cases) {
        // The clipboard is preset to a known text, so a key that copies nothing shows up as
        // "before".
        clipboard.setText("before");
        selection.select(
            QItemSelection(view.model()->index(1, c.firstCol), view.model()->index(2, c.lastCol)),
            QItemSelectionModel::ClearAndSelect);
        QTest::keyClick(&view, c.key, Qt::ControlModifier);
        EXPECT_EQ(clipboard.text().toStdString(), c.copied);
    }
    clipboard.setText("before");
    selection.clearSelection();
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    // With no selection, Ctrl+C leaves the clipboard untouched.
    EXPECT_EQ(clipboard.text(), "before") << "nothing selected, nothing copied";
}

// The text a tooltip shows: markup read as a label reads it.
std::string ShownTooltip()
{
    // When no tooltip is visible, the result is an empty string, the same as an empty tooltip.
    if (!QToolTip::isVisible())
        return {};
    const QString text = QToolTip::text();
    // Rich text is read through a QTextDocument, as a label would render it. Non-breaking spaces
    // become plain spaces so the result can be compared with the hint's own blanks.
    if (!Qt::mightBeRichText(text))
        return text.toStdString();
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText().replace(QChar::Nbsp, QLatin1Char(' ')).toStdString();
}

TEST_F(StringGridPeerTest, ARowsHintIsItsTooltipAndItsCellsDescriptionAndIsAskedOnlyThen)
{
    const std::string hint = "pid 42 probe\n/opt/my tools/probe";
    const std::string markup = "pid 43 <b>x</b>\n/opt/<b>x</b>";
    int asked = 0;
    grid.OnRowHint = [&](int row) {
        ++asked;
        // Row 2 has a plain hint and row 3 has a hint that holds tags; all other rows have none.
        // asked counts every call.
        return row == 2 ? hint : row == 3 ? markup : std::string();
    };
    WriteRows(grid);
    grid.SetBounds(0, 0, 380, 150);
    grid.SetDefaultRowHeight(16);
    ASSERT_TRUE(ShowForm(form));
    QTableView& view = Peer().View();
    view.viewport()->repaint();
    WriteRows(grid);
    QCoreApplication::processEvents();
    view.viewport()->repaint();
    // Rows are written twice and painted twice, and OnRowHint has still not been called.
    EXPECT_EQ(asked, 0) << "neither writing nor painting rows asks for a hint";

    auto hover = [&view](int row) {
        // Aims at the centre of the row's column 3 cell. sendEvent delivers the tooltip request at
        // once, so the tooltip can be read straight away.
        const QPoint at = view.visualRect(view.model()->index(row, 3)).center();
        QHelpEvent event(QEvent::ToolTip, at, view.viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(view.viewport(), &event);
        return ShownTooltip();
    };
    EXPECT_EQ(hover(1), "") << "an empty hint shows no tooltip";
    EXPECT_EQ(hover(2), hint);
    // ShownTooltip would drop tags it parsed as markup, so an exact match means the hint reached
    // the tooltip as plain text.
    EXPECT_EQ(hover(3), markup) << "a hint is shown as plain text";
    EXPECT_GT(asked, 0);

    QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(&view)->tableInterface();
    ASSERT_NE(table, nullptr);
    for (int col = 0; col < 7; ++col) {
        // Every column of row 2 describes itself with the row's hint, and the rows without a hint
        // give an empty description.
        EXPECT_EQ(table->cellAt(2, col)->text(QAccessible::Description).toStdString(), hint);
        EXPECT_EQ(table->cellAt(1, col)->text(QAccessible::Description).toStdString(), "");
    }
    EXPECT_EQ(table->cellAt(3, 0)->text(QAccessible::Description).toStdString(), markup);
}

}  // namespace
