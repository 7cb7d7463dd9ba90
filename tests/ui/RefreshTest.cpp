#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "platform/controls/HandlerDispatch.h"
#include "platform/memory/FreedMemory.h"
#include "tests/support/ControlsTestMain.h"
#include "tests/ui/FormFixture.h"
#include "tests/ui/RunStateSteps.h"

namespace {

using RefreshTest = FormTest;

const char kWarning[] =
    " There are more then 1000 entries in the table!\r To avoid resource problems, table will be cleared";

TEST_F(RefreshTest, AnEmptyOrUnreadableTcpTableLeavesTheMarkerRowAndTheUdpMemoIsRefilled)
{
    fake::SetUdpRows({fake::UdpRow(fake::Address(127, 0, 0, 1), 1900)});
    for (const bool unreadable : {false, true}) {
        if (unreadable) {
            fake::SetTcpRows(DistinctConnections(3));
            fake::ScriptTcp({ERROR_ACCESS_DENIED, {}, {}});
        }
        form->UDPMemo->Lines().Clear();
        form->TimerTimer(nullptr);
        EXPECT_EQ(RowCount(), 2) << unreadable;
        ASSERT_EQ(form->UDPMemo->Lines().Count(), 1);
        EXPECT_EQ(form->UDPMemo->Lines().Strings(0), "127.  0.  0.  1 : 1900  ");
    }
}

TEST_F(RefreshTest, MoreThanAThousandRowsRaiseTheWarningAndOkClears)
{
    struct Case {
        int listed;
        TModalResult answer;
        size_t warnings;
        int rowCount;
    };
    const Case cases[] = {
        {998, mrOk, 0, 1000},
        {999, mrOk, 1, 2},
        {999, mrCancel, 1, 1001},
    };
    for (const Case& c : cases) {
        fake::SetTcpRows(DistinctConnections(c.listed));
        warnings.texts.clear();
        warnings.answer = c.answer;
        form->TimerTimer(nullptr);
        EXPECT_EQ(warnings.texts.size(), c.warnings) << c.listed << " " << c.answer;
        EXPECT_EQ(RowCount(), c.rowCount) << c.listed << " " << c.answer;
        EXPECT_TRUE(form->Timer->Enabled());
    }
    EXPECT_EQ(RowLimitWarningText(), kWarning);
    EXPECT_EQ(warnings.texts.at(0), kWarning);
}

// A warning box that runs something of the test's while it is open, as a modal box runs the
// event loop, then answers OK.
class TBusyWarningBox final : public TMessageBox {
public:
    TModalResult ShowWarning(const std::string& /*text*/) override
    {
        ++shown;
        if (whileOpen)
            whileOpen();
        return mrOk;
    }
    std::function<void()> whileOpen;
    int shown = 0;
};

// A tick that comes due inside a refresh (in any modal loop the refresh runs) is dropped: it
// reads no table and the refresh ends as one that nothing interrupted.
TEST_F(RefreshTest, ATickDueInsideARefreshChangesNothing)
{
    struct Case {
        const char* where;
        int connections;
        bool inWarningBox;
    };
    for (const Case c :
        {Case {"while the snapshot is walked", 5, false}, Case {"in the warning box", 999, true}}) {
        fake::SetTcpRows(DistinctConnections(c.connections));
        TBusyWarningBox box;
        std::unique_ptr<TForm1> interrupted = MakeForm(&box);
        bool reentered = false;
        auto reenter = [&] {
            if (reentered)
                return;
            reentered = true;
            interrupted->TimerTimer(nullptr);
        };
        int reads = 0;
        if (c.inWarningBox)
            box.whileOpen = reenter;
        else
            onClockRead = [&] {
                if (++reads == 3)
                    reenter();
            };  // the second connection row
        const size_t calls = fake::TcpCalls().size();
        interrupted->TimerTimer(nullptr);
        onClockRead = {};
        EXPECT_TRUE(reentered) << c.where;
        EXPECT_EQ(fake::TcpCalls().size() - calls, 2u) << c.where;  // one size query, one read
        EXPECT_EQ(box.shown, c.inWarningBox ? 1 : 0) << c.where;
        EXPECT_TRUE(interrupted->Timer->Enabled()) << c.where;

        form->TimerTimer(nullptr);
        ASSERT_EQ(interrupted->sgConnHist->RowCount(), RowCount()) << c.where;
        for (int row = 0; row < RowCount(); ++row)
            for (int col = 0; col < kGridColumns; ++col)
                ASSERT_EQ(interrupted->sgConnHist->Cells(col, row), form->sgConnHist->Cells(col, row))
                    << c.where << ", row " << row << ", column " << col;
    }
}

TEST_F(RefreshTest, TimerButtonAndClearSetTheRunStateAndTheLabel)
{
    for (const TRunStateStep& s : kRunStateSteps) {
        const std::string press = s.press;
        if (press == "Button1")
            form->Button1->Click();
        else if (press == "sbClear")
            form->sbClear->Click();
        else
            form->cbShowListeners->Click();
        EXPECT_EQ(form->Timer->Enabled(), s.running) << s.press;
        EXPECT_EQ(form->Label1->Caption(), s.label) << s.press;
    }
}

TEST_F(RefreshTest, AnErrorInATickIsReportedAndTheWindowGoesOn)
{
    std::vector<std::string> reported;
    const THandlerErrorSink previous =
        SetHandlerErrorSink([&](const std::string& text) { reported.push_back(text); });
    fake::SetTcpRows(DistinctConnections(3));
    form->Timer->SetInterval(10);
    throwOnRead = clockReads + 2;  // the first connection row of the next tick
    const bool reportedInTime = WaitFor([&] { return !reported.empty(); }, 3000);
    SetHandlerErrorSink(previous);
    ASSERT_TRUE(reportedInTime);
    EXPECT_EQ(reported[0], std::bad_alloc().what());
    EXPECT_TRUE(form->Timer->Enabled());  // the tick's clear had started it
    EXPECT_TRUE(WaitFor([&] { return RowCount() == 5; }, 3000));  // later ticks run whole
}

// The error box runs a nested event loop, as the real modal box does (here: messages
// dispatched for 300 ms). Ticks keep coming due inside it, since each tick's clear restarts
// the timer, and every one of them fails again.
TEST_F(RefreshTest, ALastingErrorOpensOneErrorBoxAtATimeAndTheWindowGoesOnAfterIt)
{
    int shown = 0, open = 0, mostOpen = 0;
    const THandlerErrorSink previous = SetHandlerErrorSink([&](const std::string&) {
        ++shown;
        mostOpen = std::max(mostOpen, ++open);
        WaitMs(300);
        --open;
    });
    fake::SetTcpRows(DistinctConnections(3));
    form->Timer->SetInterval(20);
    throwFrom = clockReads + 1;
    const bool secondBox = WaitFor([&] { return shown >= 2 && open == 0; }, 5000);
    throwFrom = 0;
    const bool goesOn = WaitFor([&] { return RowCount() == 5; }, 3000);
    SetHandlerErrorSink(previous);
    EXPECT_TRUE(secondBox);
    EXPECT_EQ(mostOpen, 1);
    EXPECT_TRUE(goesOn);
    EXPECT_TRUE(form->Timer->Enabled());
}

// Storage kept from tick to tick (grid, index, snapshot list) is given back after a spike, and
// never on a table that does not change: each tick of 6,001 rows ends in the warning's clear.
TEST_F(RefreshTest, ASteadyTableGivesNoStorageBackAndASpikesStorageIsGivenBack)
{
    fake::SetUdpRows(
        {fake::UdpRow(fake::Address(127, 0, 0, 1), 5000), fake::UdpRow(fake::Address(127, 0, 0, 1), 5001)});
    fake::SetTcpRows(DistinctConnections(6001));
    const size_t before = FreedMemoryReturns();
    for (int tick = 0; tick < 40; ++tick)
        form->TimerTimer(nullptr);
    EXPECT_EQ(FreedMemoryReturns() - before, 0u);

    fake::SetTcpRows(DistinctConnections(60000));
    form->TimerTimer(nullptr);
    fake::SetTcpRows(DistinctConnections(6001));
    const size_t afterSpike = FreedMemoryReturns();
    for (int tick = 0; tick < 20; ++tick)
        form->TimerTimer(nullptr);
    EXPECT_GT(FreedMemoryReturns() - afterSpike, 0u);
    EXPECT_EQ(warnings.texts.size(), 61u);
    EXPECT_EQ(RowCount(), 2);
}

}  // namespace
