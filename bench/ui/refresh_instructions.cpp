// One refresh of the window on 1,000 scripted connections, counted by callgrind twice: with
// the grid's row hint as the window wires it, and with no row hint at all. The hint is asked
// for only by a view, so the two counts are the same. Run by refresh-instructions.sh.

#include <valgrind/callgrind.h>

#include <vector>

#include "platform/controls/AnswerOk.h"
#include "platform/controls/TApplication.h"
#include "platform/sockettables/fake/FakeSocketTables.h"
#include "ui/TForm1.h"

int main()
{
    TApplication application;
    application.Initialize(TDisplay::Offscreen);
    std::vector<MIB_TCPROW> rows;
    for (int i = 0; i < 1000; ++i)
        rows.push_back(fake::TcpRow(MIB_TCP_STATE_ESTAB, fake::Address(10, 0, 0, 1), 40000,
            fake::Address(10, 1, 0, 2), static_cast<uint16_t>(10000 + i)));
    fake::SetTcpRows(rows);
    fake::SetUdpRows({fake::UdpRow(fake::Address(0, 0, 0, 0), 53)});

    for (const bool wired : {true, false}) {
        TAnswerOk answerOk;
        TForm1Seams seams;
        seams.WarningBox = &answerOk;
        TForm1 form(std::move(seams));
        form.Timer->SetEnabled(false);
        if (!wired)
            form.sgConnHist->OnRowHint = nullptr;
        form.TimerTimer(nullptr);  // warm: the grid's and the index's storage grown once
        application.ProcessMessages();
        CALLGRIND_ZERO_STATS;
        CALLGRIND_TOGGLE_COLLECT;
        form.TimerTimer(nullptr);
        CALLGRIND_TOGGLE_COLLECT;
        if (wired)
            CALLGRIND_DUMP_STATS_AT("refresh with the row hint");
        else
            CALLGRIND_DUMP_STATS_AT("refresh without a row hint");
    }
    return 0;
}
