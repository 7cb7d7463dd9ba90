// The real window over the Linux backend with faults injected under it: a refresh whose
// tables fail shows the marker row alone and an empty memo, the timer keeps running, and
// the next refresh after the fault is lifted shows the connections again.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/controls/AnswerOk.h"
#include "tests/faults/FaultCases.h"
#include "tests/faults/ScriptedTransport.h"
#include "ui/TForm1.h"

namespace {

using faults::ScriptedTransport;
using faults::TransportInPlace;

TEST(WindowFaults, RefreshGoesOnThroughEveryFault)
{
    TAnswerOk answerOk;
    TForm1 form(TForm1Seams {.Clock = {},
        .WarningBox = &answerOk,
        .Regional = TRegionalSettings {"dd/mm/yyyy", '.', ':', false, true, "", "", false}});
    auto refresh = [&form](sockettables::DiagTransport& transport) {
        TransportInPlace inPlace(transport);
        form.TimerTimer(form.Timer.get());
    };

    for (const faults::Fault& fault : faults::Faults()) {
        SCOPED_TRACE(fault.name);
        ScriptedTransport healthy(faults::GoodDump());
        refresh(healthy);
        ASSERT_EQ(form.sgConnHist->RowCount(), 5);  // marker, listener, two ends of the pair, open row
        ASSERT_EQ(form.UDPMemo->Lines().Count(), 3);

        ScriptedTransport faulty(fault.script);
        refresh(faulty);
        EXPECT_EQ(form.sgConnHist->RowCount(), 2);
        EXPECT_EQ(form.sgConnHist->Cells(2, 0), "LISTENING PORTS");
        for (int col = 0; col < 7; ++col)
            EXPECT_EQ(form.sgConnHist->Cells(col, 1), "") << "column " << col;
        EXPECT_EQ(form.UDPMemo->Lines().Count(), 0);
        EXPECT_TRUE(form.Timer->Enabled());
        EXPECT_EQ(form.Label1->Caption(), "in action");
    }
}

}  // namespace
