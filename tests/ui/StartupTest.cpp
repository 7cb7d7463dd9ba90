/*
 * Tests of the form as it stands after construction and before any timer tick: captions, the start
 * line, the initial marker and open rows, control bounds, column widths, and that TCP is first
 * read on the timer's first tick. The constructor stamps the start line and marker row with the
 * fixture's clock. Tests that change the clock or the scripted tables first therefore rebuild the
 * form with MakeForm.
 */
#include "tests/support/ControlsTestMain.h"
#include "tests/ui/FormFixture.h"

namespace {

using StartupTest = FormTest;

TEST_F(StartupTest, BeforeTheFirstTickTheWindowShowsItsStartState)
{
    EXPECT_EQ(form->Caption(), " Portulon vqx 2003 1.0");
    // The start line joins the date and time of the clock read at construction.
    EXPECT_EQ(form->stStart->Caption(), "TCP connection history since : " + DateOf(now) + " " + TimeOf(now));
    EXPECT_EQ(RowCount(), 2);
    // With no fixed rows, the marker in row 0 scrolls like any other row.
    EXPECT_EQ(form->sgConnHist->FixedRows(), 0);
    EXPECT_EQ(
        Row(0), (std::vector<std::string> {DateOf(now), TimeOf(now), "LISTENING PORTS", "  ON", "", "", ""}));
    EXPECT_EQ(Row(1), std::vector<std::string>(kGridColumns));
    ASSERT_EQ(form->UDPMemo->Lines().Count(), 1);
    // The memo and the list box keep their design texts until a tick refills the memo.
    EXPECT_EQ(form->UDPMemo->Lines().Strings(0), "UDPMemo");
    ASSERT_EQ(form->ListBox1->Items().Count(), 1);
    EXPECT_EQ(form->ListBox1->Items().Strings(0), "UDP");
    EXPECT_EQ(form->Label1->Caption(), "in action");
    EXPECT_EQ(form->Label1->Font().Color, clRed);
    EXPECT_EQ(form->cbShowListeners->State(), cbChecked);
    EXPECT_EQ(form->StaticText1->Caption(),
        "   date           time       local IP      local port /service    remote IP    rem. port/service    "
        " "
        "status");
    // Construction alone reads no TCP table.
    EXPECT_TRUE(fake::TcpCalls().empty());
    EXPECT_TRUE(form->Timer->Enabled());
}

TEST_F(StartupTest, StartedAtMidnightTheStartLineEndsWithTheDate)
{
    // At exactly 00:00:00 the start line carries only the date and no time text.
    now = LocalTime(2024, 3, 5, 0, 0, 0);
    form = MakeForm();
    EXPECT_EQ(form->stStart->Caption(), "TCP connection history since : " + DateOf(now));
}

TEST_F(StartupTest, ControlsStandWhereTheLayoutPutsThemInAWindowThatCannotBeResized)
{
    struct Place {
        const char* name;
        const TControl* control;
        TRect bounds;
    };
    const Place places[] = {
        {"sbClear", form->sbClear.get(), {475, 7, 85, 20}},
        {"sgConnHist", form->sgConnHist.get(), {8, 53, 697, 444}},
        {"StaticText1", form->StaticText1.get(), {8, 32, 681, 18}},
        {"cbShowListeners", form->cbShowListeners.get(), {8, 10, 143, 19}},
        {"stStart", form->stStart.get(), {4, 596, 677, 17}},
        {"UDPMemo", form->UDPMemo.get(), {5, 504, 380, 75}},
        {"ListBox1", form->ListBox1.get(), {416, 504, 273, 73}},
        {"Button1", form->Button1.get(), {184, 8, 75, 17}},
    };
    for (const Place& p : places)
        EXPECT_EQ(p.control->BoundsRect(), p.bounds) << p.name;
    // Label1 takes its size from its caption, so only its position and a nonzero width are fixed.
    EXPECT_EQ(form->Label1->BoundsRect().Left, 280);  // sized to its text
    EXPECT_EQ(form->Label1->BoundsRect().Top, 8);
    EXPECT_GT(form->Label1->BoundsRect().Width, 0);

    // One width for each of the seven grid columns, in column order.
    const int widths[kGridColumns] = {76, 79, 108, 105, 105, 100, 100};
    for (int col = 0; col < kGridColumns; ++col)
        EXPECT_EQ(form->sgConnHist->ColWidth(col), widths[col]) << col;
    EXPECT_EQ(form->sgConnHist->DefaultRowHeight(), 16);
    EXPECT_EQ(form->ClientWidth(), 715);
    EXPECT_EQ(form->ClientHeight(), 628);
}

TEST_F(StartupTest, TheFirstRefreshIsTheTimersFirstTick)
{
    // The UDP rows are scripted before the form is rebuilt, so its first tick reads them.
    fake::SetUdpRows({fake::UdpRow(fake::Address(0, 0, 0, 0), 53)});
    form = MakeForm();
    // Nothing is read at start: the timer counts a whole interval towards its first tick. Its
    // ticks come only from the event loop, which has not run yet.
    EXPECT_TRUE(fake::TcpCalls().empty());
    // The timer is already counting toward its first tick, though it has not fired.
    EXPECT_TRUE(form->Timer->Counting());
    EXPECT_EQ(form->Timer->Interval(), 1000);
    EXPECT_EQ(form->UDPMemo->Lines().Strings(0), "UDPMemo");

    // The tick as the timer's peer raises it when the interval has passed.
    form->Timer->Tick();
    EXPECT_EQ(fake::TcpCalls().size(), 2u);  // one size query, one read
    // Each address octet is right-aligned in three characters, and port 53 shows as DNS.
    EXPECT_EQ(form->UDPMemo->Lines().Strings(0), "  0.  0.  0.  0 : DNS   ");
}

}  // namespace
