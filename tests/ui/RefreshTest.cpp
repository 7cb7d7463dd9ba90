#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "platform/controls/HandlerDispatch.h"
#include "platform/controls/QtWarningBox.h"
#include "tests/ui/FormFixture.h"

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

// Counts the warnings open at once, passing each on to the real box.
class TCountingBox final : public TMessageBox {
public:
    explicit TCountingBox(TMessageBox& inner) : inner_(inner) { }
    TModalResult ShowWarning(const std::string& text) override
    {
        ++shown;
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

TEST_F(RefreshTest, TicksDueWhileTheRealWarningIsOpenStartNoSecondRefresh)
{
    TQtWarningBox real(nullptr);
    TCountingBox counting(real);
    form = MakeForm(&counting);
    form->Timer->SetInterval(20);
    fake::SetTcpRows(DistinctConnections(999));
    fake::SetUdpRows({fake::UdpRow(fake::Address(0, 0, 0, 0), 19)});
    QTimer::singleShot(400, [] {
        if (QWidget* box = QApplication::activeModalWidget())
            box->close();
    });
    form->TimerTimer(nullptr);
    EXPECT_EQ(counting.shown, 1);
    EXPECT_EQ(counting.mostOpen, 1);
    EXPECT_EQ(fake::TcpCalls().size(), 2u);  // one size query, one read
    EXPECT_EQ(RowCount(), 1001);  // the close box keeps the rows
    EXPECT_EQ(form->UDPMemo->Lines().Strings(0), "  0.  0.  0.  0 : CHARGEN");
}

TEST_F(RefreshTest, TimerButtonAndClearSetTheRunStateAndTheLabel)
{
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Handle()));
    struct Step {
        const char* press;
        bool running;
        const char* label;
    };
    const Step steps[] = {
        {"Button1", false, "STOP"},
        {"Button1", true, "in action"},
        {"Button1", false, "STOP"},
        {"sbClear", true, "in action"},
        {"Button1", false, "STOP"},
        {"check box", false, "STOP"},
        {"sbClear", true, "in action"},
        {"check box", true, "in action"},
    };
    for (const Step& s : steps) {
        const std::string press = s.press;
        QWidget* target = press == "Button1" ? static_cast<QWidget*>(form->Button1->Button())
            : press == "sbClear"             ? static_cast<QWidget*>(form->sbClear->Button())
                                             : static_cast<QWidget*>(form->cbShowListeners->Box());
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(6, target->height() / 2));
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
    const bool reportedInTime = QTest::qWaitFor([&] { return !reported.empty(); }, 3000);
    SetHandlerErrorSink(previous);
    ASSERT_TRUE(reportedInTime);
    EXPECT_EQ(reported[0], std::bad_alloc().what());
    EXPECT_TRUE(form->Timer->Enabled());  // the tick's clear had started it
    EXPECT_TRUE(QTest::qWaitFor([&] { return RowCount() == 5; }, 3000));  // later ticks run whole
}

}  // namespace
