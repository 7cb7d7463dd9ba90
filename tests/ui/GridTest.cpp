/*
 * Tests of the connection-history grid, driven through the form fixture. Each test scripts TCP
 * rows and calls the form's tick or clear handler directly, then reads cells back with Row,
 * Connection and RowCount. Row 0 is a marker row stamped with the clock and the check box state,
 * connection rows follow it, and an empty open row ends the grid. The cases cover resets by a
 * clear, when listeners are listed, duplicate suppression, one clock read per row, and the marker
 * a check box change appends.
 */
#include "tests/ui/FormFixture.h"

namespace {

using GridTest = FormTest;

TEST_F(GridTest, AClearLeavesTheMarkerRowOfTheCheckBoxStateAndAnOpenRow)
{
    struct Case {
        TCheckBoxState state;
        const char* column3;
    };
    // Each state maps to its marker text. A grayed box writes an empty cell, not ON or OFF, and
    // streaming the state labels a failing case.
    for (const Case c : {Case {cbChecked, "  ON"}, Case {cbUnchecked, "  OFF"}, Case {cbGrayed, ""}}) {
        form->cbShowListeners->SetState(c.state);
        form->sbClearClick(nullptr);
        // After a clear only the marker and the open row remain, whatever state the box is in.
        EXPECT_EQ(RowCount(), 2);
        EXPECT_EQ(Row(0),
            (std::vector<std::string> {DateOf(now), TimeOf(now), "LISTENING PORTS", c.column3, "", "", ""}))
            << c.state;
        EXPECT_EQ(Row(1), std::vector<std::string>(kGridColumns));
    }
}

TEST_F(GridTest, AClearAfterConnectionRowsLeavesNothingBehindWhenRowsComeBack)
{
    fake::SetTcpRows(DistinctConnections(5));
    form->TimerTimer(nullptr);
    // Five connection rows plus the marker and the open row make 7.
    ASSERT_EQ(RowCount(), 7);
    form->sbClearClick(nullptr);
    // Growing the grid back to its old size exposes the rows the clear dropped, so any connection
    // text the clear left in them would show here.
    form->sgConnHist->SetRowCount(7);
    // Row 0 is the new marker row, whose remote address and state cells stay empty.
    EXPECT_EQ(Row(0)[colRemoteAddress], "");
    EXPECT_EQ(Row(0)[colStateName], "");
    for (int row = 1; row < 7; ++row)
        EXPECT_EQ(Row(row), std::vector<std::string>(kGridColumns)) << row;
}

TEST_F(GridTest, ListeningEntriesAreListedOnlyWhenTheBoxIsChecked)
{
    fake::SetTcpRows({Listener(fake::Address(0, 0, 0, 0), 135),
        Established(fake::Address(10, 0, 0, 1), 49152, fake::Address(10, 0, 0, 138), 80)});
    struct Case {
        TCheckBoxState state;
        std::vector<std::string> states;
    };
    // Only cbChecked lists the listener; a grayed box counts as unchecked.
    const Case cases[] = {
        {cbChecked, {"listening", "established"}},
        {cbUnchecked, {"established"}},
        {cbGrayed, {"established"}},
    };
    for (const Case& c : cases) {
        form->cbShowListeners->SetState(c.state);
        form->TimerTimer(nullptr);
        std::vector<std::string> states;
        // The loop skips row 0, the marker, and the last row, the open one, so only connection
        // rows are collected.
        for (int row = 1; row < RowCount() - 1; ++row)
            states.push_back(Row(row)[colStateName]);
        EXPECT_EQ(states, c.states) << c.state;
    }
}

TEST_F(GridTest, DuplicatesByPortsRemoteAddressAndStateAreListedOnceLocalAddressIgnored)
{
    const uint32_t any = fake::Address(0, 0, 0, 0);
    const uint32_t loopback = fake::Address(127, 0, 0, 1);
    const uint32_t remote = fake::Address(10, 0, 0, 138);
    fake::SetTcpRows({
        Listener(any, 135), Listener(loopback, 135),  // same as the first but for the local address
        Established(loopback, 5000, remote, 80),
        Established(loopback, 5000, remote, 81),  // differs in the remote port
        Established(any, 5000, remote, 80),  // same as the third
        Listener(any, 5000),  // same ports as no row: remote "..."
    });
    form->TimerTimer(nullptr);
    // Of the six TCP rows, four survive: the loopback listener on 135 and the any-address copy of
    // the port-80 connection are dropped. With the marker and the open row that makes 6.
    ASSERT_EQ(RowCount(), 6);
    EXPECT_EQ(
        Connection(1), (std::vector<std::string> {"  0.  0.  0.  0", "LOCSVC", "...", "...", "listening"}));
    EXPECT_EQ(Connection(2),
        (std::vector<std::string> {"127.  0.  0.  1", "5000", " 10.  0.  0.138", "HTTP", "established"}));
    // The third connection differs only in its remote port, shown padded to four characters as "
    // 81", where 80 would show as HTTP.
    EXPECT_EQ(Connection(3)[3], "  81");
    EXPECT_EQ(
        Connection(4), (std::vector<std::string> {"  0.  0.  0.  0", "5000", "...", "...", "listening"}));

    // The next refresh starts from its clear: rows of the earlier one do not count.
    form->TimerTimer(nullptr);
    // An unchanged count shows that duplicates are judged only against rows written by the same
    // refresh.
    EXPECT_EQ(RowCount(), 6);
}

TEST_F(GridTest, EachRowReadsTheClockOnceForItsDateAndTime)
{
    // Starting two seconds before midnight makes the third clock read fall on the next day. A row
    // whose date and time came from different reads would then mix days.
    now = LocalTime(2024, 3, 5, 23, 59, 58);
    step = std::chrono::seconds(1);
    fake::SetTcpRows(DistinctConnections(3));
    clockReads = 0;
    form->TimerTimer(nullptr);
    EXPECT_EQ(clockReads, 4);  // marker row and three connection rows
    const std::vector<std::pair<std::string, std::string>> expected = {
        {DateOf(LocalTime(2024, 3, 5, 23, 59, 58)), "23:59:58"},
        {DateOf(LocalTime(2024, 3, 5, 23, 59, 59)), "23:59:59"},
        {DateOf(LocalTime(2024, 3, 6, 0, 0, 0)), "00:00:00"},
        {DateOf(LocalTime(2024, 3, 6, 0, 0, 1)), "00:00:01"},
    };
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(Row(row)[colDate], expected[static_cast<size_t>(row)].first) << row;
        EXPECT_EQ(Row(row)[colTime], expected[static_cast<size_t>(row)].second) << row;
    }
}

TEST_F(GridTest, ACheckBoxChangeAppendsAMarkerRowBelowTheConnections)
{
    fake::SetTcpRows(DistinctConnections(2));
    form->TimerTimer(nullptr);
    form->cbShowListeners->SetChecked(false);
    // The marker row takes the old open row's place at row 3, and a new open row follows at row 4.
    ASSERT_EQ(RowCount(), 5);
    // Connection yields the cells from the third column on, so the marker text sits in its first
    // entry.
    EXPECT_EQ(Connection(3), (std::vector<std::string> {"LISTENING PORTS", "  OFF", "", "", ""}));
    EXPECT_EQ(Row(4), std::vector<std::string>(kGridColumns));
}

}  // namespace
