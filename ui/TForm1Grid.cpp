// The connection grid: clear, marker row, duplicate decision, row append. Every row goes
// into the open row (RowCount - 1), after which RowCount grows by one.

#include "ui/GridColumns.h"
#include "ui/TForm1.h"

void TForm1::sbClearClick(TObject* Sender)
{
    Timer->SetEnabled(false);
    sgConnHist->EmptyRows(0, sgConnHist->RowCount() - 1);
    sgConnHist->SetRowCount(1);
    index_->Clear();
    Timer->SetEnabled(true);
    // The clear always starts the refresh, so the label says so.
    Label1->SetCaption("in action");
    cbShowListenersClick(Sender);
}

void TForm1::cbShowListenersClick(TObject* /*Sender*/)
{
    const int r = sgConnHist->RowCount() - 1;
    const TRowStamp& stamp = StampNow();
    sgConnHist->SetCells(colDate, r, stamp.Date);
    sgConnHist->SetCells(colTime, r, stamp.Time);
    sgConnHist->SetCells(colLocalAddress, r, "LISTENING PORTS");
    switch (cbShowListeners->State()) {
    case cbChecked:
        sgConnHist->SetCells(colLocalPort, r, "  ON");
        break;
    case cbUnchecked:
        sgConnHist->SetCells(colLocalPort, r, "  OFF");
        break;
    case cbGrayed:
        break;
    }
    index_->AddRow(r);
    sgConnHist->SetRowCount(sgConnHist->RowCount() + 1);
}

[[gnu::always_inline]] inline bool TForm1::ListsConnection(const TTcpConnStatus& record) const
{
    if (cbShowListeners->State() != cbChecked && record.StateName == ListeningStateName)
        return false;
    // Within a snapshot, the records after this one are looked up next.
    const TConnectionSnapshot::TPlace place = snapshot_.Find(record);
    return !index_->Contains(record, place.After, place.Generation);
}

[[gnu::always_inline]] inline void TForm1::AppendRow(const TTcpConnStatus& record)
{
    const int r = sgConnHist->RowCount() - 1;
    const TRowStamp& stamp = StampNow();
    // Columns colDate to colStateName, in order.
    sgConnHist->SetRowCells(r,
        {stamp.Date, stamp.Time, record.LocalAddress, record.LocalPort, record.RemoteAddress,
            record.RemotePort, record.StateName});
    // The index trusts what it learnt of a record only for the same record of the same
    // generation, which only a record of the snapshot can have been looked up with (Find
    // gives any other record generation 0).
    index_->AddRow(r, &record, snapshot_.Generation());
    sgConnHist->SetRowCount(sgConnHist->RowCount() + 1);
}

bool TForm1::ShouldListConnection(const TTcpConnStatus& record) const
{
    return ListsConnection(record);
}

void TForm1::AppendConnectionRow(const TTcpConnStatus& record)
{
    AppendRow(record);
}

void TForm1::AppendConnections(std::span<const TTcpConnStatus> records)
{
    for (const TTcpConnStatus& record : records) {
        if (ListsConnection(record))
            AppendRow(record);
    }
}
