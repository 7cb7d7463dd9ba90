/*
 * Tests the Qt plain text editor behind TMemo. Lines map one to one onto document blocks, empty
 * lines included. Text the user types reads back as the memo's lines until the program refills
 * them, and the copy keys copy the selected text. Changes to Lines reach the editor only when the
 * event loop runs, so each check on the editor follows processEvents.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QTest>

#include "platform/controls/TMemo.h"
#include "tests/controls/qt/TestForm.h"
#include "tests/support/Lines.h"

namespace {

class MemoPeerTest : public ::testing::Test {
protected:
    MemoPeerTest()
    {
        memo.SetBounds(0, 0, 200, 80);
        EXPECT_TRUE(ShowForm(form));
    }
    QPlainTextEdit& Edit() { return *QtWidget<QPlainTextEdit>(memo); }

    TTestForm form;
    TMemo memo {&form};
};

TEST_F(MemoPeerTest, ShowsEveryLineAsOneBlockEmptyLinesIncluded)
{
    struct Case {
        std::vector<std::string> lines;
        const char* shown;
    };
    // Lines are joined with "\n" and have no final newline, so a trailing empty line shows as a
    // trailing "\n".
    const Case cases[] = {
        {{"", "UDP"}, "\nUDP"},
        {{"a", "", "b"}, "a\n\nb"},
        {{"a", ""}, "a\n"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        // Clearing first keeps lines from earlier cases out of each case.
        memo.Lines().Clear();
        for (const std::string& line : c.lines)
            memo.Lines().Add(line);
        QCoreApplication::processEvents();
        EXPECT_EQ(Edit().toPlainText(), c.shown);
        // Even with no lines the document keeps one empty block, so the block count is compared
        // only for non-empty cases.
        if (!c.lines.empty()) {
            EXPECT_EQ(Edit().document()->blockCount(), static_cast<int>(c.lines.size()));
        }
        EXPECT_EQ(LinesOf(memo.Lines()), c.lines);
    }
}

TEST_F(MemoPeerTest, WhatTheUserTypesBecomesTheLinesUntilTheNextRefill)
{
    memo.Lines().Add("UDPMemo");
    QCoreApplication::processEvents();
    Edit().setFocus();
    // Moving to the end makes "x" append to the existing line, and Return then starts the second
    // line.
    Edit().moveCursor(QTextCursor::End);
    QTest::keyClicks(&Edit(), "x");
    QTest::keyClick(&Edit(), Qt::Key_Return);
    QTest::keyClicks(&Edit(), "y");
    // The typed text reads back at once, without processEvents.
    EXPECT_EQ(LinesOf(memo.Lines()), (std::vector<std::string> {"UDPMemox", "y"}));

    // The refill replaces what was typed, in the editor and in the lines alike.
    memo.Lines().Clear();
    memo.Lines().Add("refilled");
    QCoreApplication::processEvents();
    EXPECT_EQ(Edit().toPlainText(), "refilled");
    EXPECT_EQ(LinesOf(memo.Lines()), (std::vector<std::string> {"refilled"}));
}

TEST_F(MemoPeerTest, CopyKeysCopyTheSelectedTextAsAnEditControlDoes)
{
    memo.Lines().Add("  0.  0.  0.  0 : CHARGEN");
    memo.Lines().Add("");
    memo.Lines().Add("127.  0.  0.  1 : 5353");
    QCoreApplication::processEvents();
    Edit().setFocus();
    for (Qt::Key key : {Qt::Key_C, Qt::Key_Insert}) {
        QGuiApplication::clipboard()->setText("before");
        // Ctrl+A selects everything. The copy holds the empty middle line and no final newline.
        QTest::keyClick(&Edit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&Edit(), key, Qt::ControlModifier);
        EXPECT_EQ(
            QGuiApplication::clipboard()->text(), "  0.  0.  0.  0 : CHARGEN\n\n127.  0.  0.  1 : 5353");
    }
}

}  // namespace
