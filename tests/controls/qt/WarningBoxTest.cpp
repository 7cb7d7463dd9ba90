/*
 * Tests the Qt warning box: how each way of answering maps to a modal result, and that the box
 * shows a single OK button with the warning icon while timers keep ticking in its modal loop.
 * ShowWarning blocks until the box closes, so each test schedules its answer through WhenOpen
 * before calling it.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>

#include "platform/controls/qt/WarningBox.h"

namespace {

// Runs the action on the warning box once it is open.
void WhenOpen(std::function<void(QMessageBox&)> action)
{
    // The 50 ms single shot fires inside ShowWarning's modal loop, when the open box is the active
    // modal widget. An ASSERT inside the lambda ends only the lambda.
    QTimer::singleShot(50, [action] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        action(*box);
    });
}

TEST(WarningBoxTest, OkEnterAndEscapeAnswerOkAndTheCloseBoxDoesNot)
{
    struct Case {
        const char* name;
        std::function<void(QMessageBox&)> answer;
        TModalResult result;
    };
    // The OK button, Enter and Escape all give mrOk. Only closing the window gives mrCancel.
    const Case cases[] = {
        {"OK button", [](QMessageBox& box) { QTest::mouseClick(box.buttons().at(0), Qt::LeftButton); }, mrOk},
        {"Enter", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }, mrOk},
        {"Escape", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }, mrOk},
        {"close box", [](QMessageBox& box) { box.close(); }, mrCancel},
    };
    QWidget parent;
    TQtWarningBox warning(&parent);
    for (const Case& c : cases) {
        WhenOpen(c.answer);
        // The message separates its lines with "\r". The second test shows that the box displays
        // it as "\n".
        EXPECT_EQ(warning.ShowWarning("first\rsecond"), c.result) << c.name;
    }
}

TEST(WarningBoxTest, ShowsOneOkButtonAndKeepsDeliveringTimerTicks)
{
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    WhenOpen([&](QMessageBox& box) {
        EXPECT_EQ(box.buttons().size(), 1);
        EXPECT_EQ(box.icon(), QMessageBox::Warning);
        EXPECT_EQ(box.text(), "first\nsecond");
        // The box stays open another 200 ms before Return answers it, so the 10 ms timer has time
        // to tick; at least 5 ticks are required.
        QTimer::singleShot(200, &box, [&box] { QTest::keyClick(&box, Qt::Key_Return); });
    });
    // The box is shown without a parent widget here.
    TQtWarningBox warning(nullptr);
    EXPECT_EQ(warning.ShowWarning("first\rsecond"), mrOk);
    EXPECT_GE(ticks, 5);
}

}  // namespace
