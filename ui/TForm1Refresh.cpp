// The refresh cycle and the timer button.

#include <string>
#include <vector>

#include "ui/TForm1.h"

std::string RowLimitWarningText()
{
    return " There are more then " + std::to_string(kRowLimit) + " entries in the table!" + '\r' +
        " To avoid resource problems, table will be cleared";
}

void TForm1::TimerTimer(TObject* Sender)
{
    // Ticks that come due while this refresh's warning box is open are dropped.
    if (warningOpen_)
        return;

    Timer->SetEnabled(false);
    std::vector<TTcpConnStatus>& list = NewSnapshotList();
    sbClearClick(Sender);
    ReadTcpConnections(&list);
    for (const TTcpConnStatus& record : list) {
        if (ShouldListConnection(record))
            AppendConnectionRow(record);
    }
    ReleaseSnapshotList(list);
    if (sgConnHist->RowCount() > kRowLimit) {
        if (ShowRowLimitWarning() == mrOk)
            sbClearClick(Sender);
    }
    Timer->SetEnabled(true);
    ReadUdpListeners(&UDPMemo->Lines());
}

std::vector<TTcpConnStatus>& TForm1::NewSnapshotList()
{
    // The last tick's list: a table of 100,000 entries then costs no fresh allocation (and
    // page faults) per refresh, and ReadTcpConnections writes the new texts over its records.
    snapshotOpen_ = true;
    return snapshot_;
}

void TForm1::ReleaseSnapshotList(std::vector<TTcpConnStatus>& /*list*/)
{
    snapshotOpen_ = false;
}

TModalResult TForm1::ShowRowLimitWarning()
{
    warningOpen_ = true;
    try {
        const TModalResult answer = seams_.WarningBox->ShowWarning(RowLimitWarningText());
        warningOpen_ = false;
        return answer;
    } catch (...) {
        warningOpen_ = false;
        throw;
    }
}

void TForm1::Button1Click(TObject* /*Sender*/)
{
    Label1->SetCaption("STOP");
    if (Timer->Enabled()) {
        Timer->SetEnabled(false);
    } else {
        Timer->SetEnabled(true);
        Label1->SetCaption("in action");
    }
}
