// The real window over the real tables and owners, in a private network namespace: after a
// refresh, a row's hint names the program that holds its socket, or says the socket has
// gone since.

#include <climits>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/controls/AnswerOk.h"
#include "tests/live/ChildProgram.h"
#include "tests/live/NamespaceTest.h"
#include "tests/live/Sockets.h"
#include "ui/GridColumns.h"
#include "ui/TForm1.h"

namespace {

using LiveOwnersWindow = live::NamespaceTest;

int RowOfLocalPort(const TStringGrid& grid, const std::string& port)
{
    for (int row = 0; row < grid.RowCount(); ++row) {
        if (grid.Cells(colLocalPort, row) == port)
            return row;
    }
    return -1;
}

TEST_F(LiveOwnersWindow, ARowsHintNamesTheChildThatListensOrSaysTheSocketClosedAfterTheRefresh)
{
    live::ChildProgram child(OWNED_LISTENER_PATH, {"7080"});
    ASSERT_NE(child.Pid(), 0);
    live::Socket own = live::TcpListen("127.0.0.1", 7081);
    ASSERT_TRUE(own.valid()) << live::LastSocketError();

    TAnswerOk answerOk;
    TForm1 form(TForm1Seams {.Clock = {},
        .WarningBox = &answerOk,
        .Regional = TRegionalSettings {"dd/mm/yyyy", '.', ':', false, true, "", "", false}});
    form.TimerTimer(form.Timer.get());
    const TStringGrid& grid = *form.sgConnHist;
    const int childRow = RowOfLocalPort(grid, "7080");
    const int ownRow = RowOfLocalPort(grid, "7081");
    ASSERT_GT(childRow, 0);
    ASSERT_GT(ownRow, 0);
    own.Close();

    char path[PATH_MAX];
    ASSERT_NE(realpath(OWNED_LISTENER_PATH, path), nullptr);
    EXPECT_EQ(grid.RowHint(childRow), "pid " + std::to_string(child.Pid()) + ": owned_listener\n" + path);
    EXPECT_EQ(grid.RowHint(ownRow), "connection closed");
    EXPECT_EQ(grid.RowHint(0), "");  // the marker row
    EXPECT_EQ(grid.RowHint(grid.RowCount() - 1), "");  // the open row
}

}  // namespace
