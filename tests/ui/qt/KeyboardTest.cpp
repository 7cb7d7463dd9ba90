// The keyboard as the component library has it: Tab and Shift+Tab walk the controls in the
// layout's tab order and leave the grid and the memo; Space toggles the check box and
// presses the focused button; the grid moves its current cell with arrows, Page keys and
// Home/End.

#include <QApplication>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>

#include "platform/controls/qt/ControlPeer.h"
#include "tests/ui/FormFixture.h"

namespace {

// Fixture that shows the form as the active window, so Qt key events reach the focused widget.
class KeyboardTest : public FormTest {
protected:
    KeyboardTest()
    {
        form->Timer->SetEnabled(false);  // no refresh between the keys
        QWidget* window = WidgetOf(*form);
        form->Show();
        window->activateWindow();
        // Key clicks go to QApplication::focusWidget, which has no target until the window is
        // active.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    }

    // Asserting here makes a test fail at the focus step rather than at a later key.
    void Focus(const TControl& control)
    {
        WidgetOf(control)->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), WidgetOf(control));
    }
    static void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Each press goes to whatever widget holds focus now, so presses follow the focus moves
        // made by earlier ones.
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
    }
};

TEST_F(KeyboardTest, TabAndShiftTabWalkTheTabOrderAndLeaveTheGridAndTheMemo)
{
    // Tab from the last control wraps to the first. i % n maps i == 5 back to the grid.
    const TControl* const order[] = {form->sgConnHist.get(), form->cbShowListeners.get(), form->UDPMemo.get(),
        form->ListBox1.get(), form->Button1.get()};
    const int n = static_cast<int>(std::size(order));
    Focus(*order[0]);
    for (int i = 1; i <= n; ++i) {
        Press(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), WidgetOf(*order[i % n])) << "Tab " << i;
    }
    // After the wrap focus is on the grid, so the first Shift+Tab lands on Button1 at index 4.
    for (int i = n - 1; i >= 0; --i) {
        Press(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), WidgetOf(*order[i])) << "Shift+Tab to " << i;
    }
    // The memo is checked both through the form's Lines and through the widget's own text.
    EXPECT_EQ(form->UDPMemo->Lines().Strings(0), "UDPMemo") << "Tab typed nothing into the memo";
    EXPECT_EQ(qobject_cast<QPlainTextEdit*>(WidgetOf(*form->UDPMemo))->toPlainText(), "UDPMemo");
}

TEST_F(KeyboardTest, SpaceTogglesTheCheckBoxAndPressesTheFocusedButton)
{
    Focus(*form->cbShowListeners);
    Press(Qt::Key_Space);
    EXPECT_EQ(form->cbShowListeners->State(), cbUnchecked);
    // The key toggles the box like a click, writing a marker at row 1 and moving the open row to
    // 2.
    EXPECT_EQ(RowCount(), 3) << "the click wrote a marker row";
    EXPECT_EQ(Row(1)[colLocalPort], "  OFF");
    Press(Qt::Key_Space);
    EXPECT_EQ(form->cbShowListeners->State(), cbChecked);

    // The timer is re-enabled so that the button's two presses stop it and then start it.
    form->Timer->SetEnabled(true);
    Focus(*form->Button1);
    Press(Qt::Key_Space);
    EXPECT_FALSE(form->Timer->Enabled());
    EXPECT_EQ(form->Label1->Caption(), "STOP");
    Press(Qt::Key_Space);
    EXPECT_TRUE(form->Timer->Enabled());
    EXPECT_EQ(form->Label1->Caption(), "in action");
}

TEST_F(KeyboardTest, TheGridMovesItsCurrentCellWithArrowsPageKeysAndHomeEnd)
{
    fake::SetTcpRows(DistinctConnections(80));
    form->TimerTimer(nullptr);
    // A tick's clear restarts the timer, so it is stopped again before the keys.
    form->Timer->SetEnabled(false);
    QCoreApplication::processEvents();
    auto* view = qobject_cast<QTableView*>(WidgetOf(*form->sgConnHist));
    Focus(*form->sgConnHist);
    view->setCurrentIndex(view->model()->index(0, 0));

    struct Step {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* name;
        int row;  // -1: below the last page's start
        int column;
    };
    // 80 connections plus the marker and the open row make 82 rows, so Ctrl+End lands on row 81.
    const Step steps[] = {
        {Qt::Key_Down, Qt::NoModifier, "Down", 1, 0},
        {Qt::Key_Right, Qt::NoModifier, "Right", 1, 1},
        {Qt::Key_End, Qt::NoModifier, "End", 1, kGridColumns - 1},
        {Qt::Key_Home, Qt::NoModifier, "Home", 1, 0},
        {Qt::Key_PageDown, Qt::NoModifier, "PageDown", -1, 0},
        {Qt::Key_End, Qt::ControlModifier, "Ctrl+End", RowCount() - 1, kGridColumns - 1},
        {Qt::Key_Home, Qt::ControlModifier, "Ctrl+Home", 0, 0},
        {Qt::Key_Up, Qt::NoModifier, "Up at the top", 0, 0},
    };
    for (const Step& s : steps) {
        Press(s.key, s.modifiers);
        const QModelIndex current = view->currentIndex();
        if (s.row < 0) {
            // The page height depends on the window, so PageDown is only checked to go past row
            // 10.
            EXPECT_GT(current.row(), 10) << s.name;
        } else {
            EXPECT_EQ(current.row(), s.row) << s.name;
        }
        EXPECT_EQ(current.column(), s.column) << s.name;
        // Focus stays on the view through every key.
        EXPECT_EQ(QApplication::focusWidget(), view) << s.name;
    }
}

}  // namespace
