// The window on the Qt peers: what the user sees and clicks, the real warning box, the
// pictures.

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

#include "platform/controls/qt/ControlPeer.h"
#include "platform/controls/qt/WarningBox.h"
#include "tests/ui/FormFixture.h"
#include "tests/ui/RunStateSteps.h"

namespace {

using WindowPeerTest = FormTest;

// The window's widgets must match the form's controls in place and size, and the window must have
// one fixed size: its minimum and maximum sizes are both 715 by 628, so it cannot be resized.
TEST_F(WindowPeerTest, WidgetsStandWhereTheControlsAreInAWindowThatCannotBeResized)
{
    for (const TControl* control : form->Controls()) {
        const TRect& r = control->BoundsRect();
        // Each bounds rectangle is given as Left, Top, Width, Height, which maps directly onto
        // QRect's x, y, width and height.
        EXPECT_EQ(WidgetOf(*control)->geometry(), QRect(r.Left, r.Top, r.Width, r.Height));
    }
    EXPECT_EQ(WidgetOf(*form)->minimumSize(), QSize(715, 628));
    EXPECT_EQ(WidgetOf(*form)->maximumSize(), QSize(715, 628));
    EXPECT_EQ(WidgetOf(*form->Label1)->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(WidgetOf(*form)->windowTitle(), " Portulon vqx 2003 1.0");
}

// What AT-SPI reads: the window a frame, the unlabelled controls named, the grid's columns
// named by the heading's words though no header is shown.
TEST_F(WindowPeerTest, AScreenReaderSeesAFrameWithNamedControlsAndColumns)
{
    // ASSERT rather than EXPECT: every later check on the window would dereference a null
    // interface.
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(WidgetOf(*form));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), " Portulon vqx 2003 1.0");
    // Each entry pairs a control with the role and name a screen reader should get for it; the
    // name also tags any failure message.
    const struct {
        const TControl& control;
        QAccessible::Role role;
        const char* name;
    } named[] = {
        {*form->sgConnHist, QAccessible::Table, "TCP connection history"},
        {*form->UDPMemo, QAccessible::EditableText, "UDP listeners"},
        {*form->ListBox1, QAccessible::List, "UDP"},
        {*form->sbClear, QAccessible::Button, "Clear History"},
    };
    for (const auto& n : named) {
        QAccessibleInterface* control = QAccessible::queryAccessibleInterface(WidgetOf(n.control));
        ASSERT_NE(control, nullptr) << n.name;
        EXPECT_EQ(control->role(), n.role) << n.name;
        EXPECT_EQ(control->text(QAccessible::Name), n.name);
    }
    // The columns are collected into strings first, so a mismatch prints the whole list and not
    // only the first differing column.
    QAccessibleTableInterface* grid =
        QAccessible::queryAccessibleInterface(WidgetOf(*form->sgConnHist))->tableInterface();
    ASSERT_NE(grid, nullptr);
    std::vector<std::string> columns;
    for (int col = 0; col < grid->columnCount(); ++col)
        columns.push_back(grid->columnDescription(col).toStdString());
    EXPECT_EQ(columns,
        (std::vector<std::string> {
            "date", "time", "local IP", "local port /service", "remote IP", "rem. port/service", "status"}));

    // Renaming after construction must reach the widget at once, not only when the window is
    // built.
    form->UDPMemo->SetAccessibleName("UDP sockets");
    EXPECT_EQ(WidgetOf(*form->UDPMemo)->accessibleName(), "UDP sockets");
}

TEST_F(WindowPeerTest, TheClearGlyphAndTheWindowIconLoad)
{
    // The clear glyph must offer 16 by 16 both in Normal and Disabled mode, so the button still
    // shows a picture when disabled.
    const QIcon glyph = qobject_cast<QToolButton*>(WidgetOf(*form->sbClear))->icon();
    EXPECT_TRUE(glyph.availableSizes(QIcon::Normal).contains(QSize(16, 16)));
    EXPECT_TRUE(glyph.availableSizes(QIcon::Disabled).contains(QSize(16, 16)));
    EXPECT_TRUE(WidgetOf(*form)->windowIcon().availableSizes().contains(QSize(32, 32)));
}

TEST_F(WindowPeerTest, MouseClicksOnTimerClearAndTheCheckBoxSetTheRunStateAndTheLabel)
{
    // The form is shown and exposed first, so the simulated clicks go to widgets that are on
    // screen.
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(WidgetOf(*form)));
    // Each step names the control to press, plus the timer state and label text expected after
    // that press.
    for (const TRunStateStep& s : kRunStateSteps) {
        const std::string press = s.press;
        // Any press name other than Button1 or sbClear selects the check box.
        QWidget* target = WidgetOf(press == "Button1" ? static_cast<const TControl&>(*form->Button1)
                : press == "sbClear"                  ? static_cast<const TControl&>(*form->sbClear)
                                                      : static_cast<const TControl&>(*form->cbShowListeners));
        // The click lands 6 pixels from the left edge at half the widget's height; a widget 20
        // pixels high is clicked at (6, 10).
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(6, target->height() / 2));
        EXPECT_EQ(form->Timer->Enabled(), s.running) << s.press;
        EXPECT_EQ(form->Label1->Caption(), s.label) << s.press;
        // Both the control's Caption and the text shown by the QLabel are checked, so the widget
        // must follow the model.
        EXPECT_EQ(qobject_cast<QLabel*>(WidgetOf(*form->Label1))->text().toStdString(), s.label) << s.press;
    }
}

// Counts the warnings open at once, passing each on to the real box.
class TCountingBox final : public TMessageBox {
public:
    // The inner box is held by reference and must outlive this wrapper.
    explicit TCountingBox(TMessageBox& inner) : inner_(inner) { }
    TModalResult ShowWarning(const std::string& text) override
    {
        ++shown;
        // open stays above zero while the inner box's modal loop runs; a tick that re-entered and
        // warned again would raise it to 2, and mostOpen keeps that highest value.
        ++open;
        mostOpen = std::max(mostOpen, open);
        const TModalResult result = inner_.ShowWarning(text);
        --open;
        return result;
    }
    int shown = 0, open = 0, mostOpen = 0;

private:
    TMessageBox& inner_;
};

// With a 20 ms interval, many ticks fall due during the 400 ms the real warning box stays open.
TEST_F(WindowPeerTest, TicksDueWhileTheRealWarningIsOpenStartNoSecondRefresh)
{
    TQtWarningBox real(nullptr);
    TCountingBox counting(real);
    form = MakeForm(&counting);
    form->Timer->SetInterval(20);
    fake::SetTcpRows(DistinctConnections(999));
    fake::SetUdpRows({fake::UdpRow(fake::Address(0, 0, 0, 0), 19)});
    // Closing the active modal widget ends the real box's modal loop; if no modal widget is open
    // at 400 ms, nothing happens.
    QTimer::singleShot(400, [] {
        if (QWidget* box = QApplication::activeModalWidget())
            box->close();
    });
    // The refresh is started directly; the warning it raises blocks here until the timer above
    // closes the box.
    form->TimerTimer(nullptr);
    EXPECT_EQ(counting.shown, 1);
    EXPECT_EQ(counting.mostOpen, 1);
    EXPECT_EQ(fake::TcpCalls().size(), 2u);  // one size query, one read
    EXPECT_EQ(RowCount(), 1001);  // the close box keeps the rows
    EXPECT_EQ(form->UDPMemo->Lines().Strings(0), "  0.  0.  0.  0 : CHARGEN");
}
}  // namespace
