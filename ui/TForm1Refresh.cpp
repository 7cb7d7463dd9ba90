// The refresh cycle and the timer button.

#include <string>
#include <vector>

#include "ui/TForm1.h"

std::string RowLimitWarningText()
{
    return " There are more then " + std::to_string(kRowLimit) + " entries in the table!" + '\r' +
        " To avoid resource problems, table will be cleared";
}

namespace {

// Sets a flag for as long as it is on the stack, on every way out.
class TFlagScope final {
public:
    explicit TFlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~TFlagScope() { flag_ = false; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    bool& flag_;
};

}  // namespace

void TForm1::TimerTimer(TObject* Sender)
{
    // One refresh at a time: a tick that comes due inside this one, in any modal loop it
    // runs (the row-limit warning, or any other), is dropped.
    if (refreshing_)
        return;
    const TFlagScope refreshing(refreshing_);

    Timer->SetEnabled(false);
    std::vector<TTcpConnStatus>& list = BorrowSnapshotList();
    try {
        sbClearClick(Sender);
        ReadTcpConnections(&list);
        for (const TTcpConnStatus& record : list) {
            if (ShouldListConnection(record))
                AppendConnectionRow(record);
        }
    } catch (...) {
        ReturnSnapshotList(list);
        throw;
    }
    ReturnSnapshotList(list);
    if (sgConnHist->RowCount() > kRowLimit) {
        if (seams_.WarningBox->ShowWarning(RowLimitWarningText()) == mrOk)
            sbClearClick(Sender);
    }
    Timer->SetEnabled(true);
    ReadUdpListeners(&UDPMemo->Lines());
}

std::vector<TTcpConnStatus>& TForm1::BorrowSnapshotList()
{
    // The last tick's list: a table of 100,000 entries then costs no fresh allocation (and
    // page faults) per refresh, and ReadTcpConnections writes the new texts over its records.
    snapshotGeneration_ = ++lastGeneration_;
    return snapshot_;
}

void TForm1::ReturnSnapshotList(std::vector<TTcpConnStatus>& list)
{
    snapshotGeneration_ = 0;
    if (const size_t keep = spareSnapshot_.Review(list.capacity(), list.size()))
        ShrinkCapacity(list, keep);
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
