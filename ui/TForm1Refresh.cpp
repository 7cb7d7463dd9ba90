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

// Marks a refresh as running for as long as it is on the stack, on every way out.
class TRefreshScope final {
public:
    explicit TRefreshScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~TRefreshScope() { flag_ = false; }
    TRefreshScope(const TRefreshScope&) = delete;
    TRefreshScope& operator=(const TRefreshScope&) = delete;

private:
    bool& flag_;
};

// Releases the records of the tick's snapshot list, on every way out.
class TReleaseScope final {
public:
    explicit TReleaseScope(std::vector<TTcpConnStatus>& list) : list_(list) { list_.clear(); }
    ~TReleaseScope() { list_.clear(); }
    TReleaseScope(const TReleaseScope&) = delete;
    TReleaseScope& operator=(const TReleaseScope&) = delete;

private:
    std::vector<TTcpConnStatus>& list_;
};

// Forgets the records looked ahead at before the list they belong to is released.
class TLookAheadScope final {
public:
    explicit TLookAheadScope(TConnectionIndex& index) : index_(index) { }
    ~TLookAheadScope() { index_.EndLookAhead(); }
    TLookAheadScope(const TLookAheadScope&) = delete;
    TLookAheadScope& operator=(const TLookAheadScope&) = delete;

private:
    TConnectionIndex& index_;
};

}  // namespace

void TForm1::TimerTimer(TObject* Sender)
{
    // Ticks that come due while this refresh's warning box is open are dropped.
    if (refreshing_)
        return;
    const TRefreshScope scope(refreshing_);

    Timer->SetEnabled(false);
    {
        // The tick's snapshot list, empty here and emptied again, its records released, on
        // every way out of this block. Its storage stays for the next tick: a table of
        // 100,000 entries then costs no fresh allocation (and page faults) per refresh.
        std::vector<TTcpConnStatus>& list = snapshot_;
        const TReleaseScope release(list);
        sbClearClick(Sender);
        ReadTcpConnections(&list);
        const TLookAheadScope lookAhead(*index_);
        for (size_t i = 0; i < list.size(); ++i) {
            if (i + 1 < list.size())
                index_->LookAhead(list[i + 1]);
            if (ShouldListConnection(list[i]))
                AppendConnectionRow(list[i]);
        }
    }
    if (sgConnHist->RowCount() > kRowLimit) {
        if (seams_.WarningBox->ShowWarning(RowLimitWarningText()) == mrOk)
            sbClearClick(Sender);
    }
    Timer->SetEnabled(true);
    ReadUdpListeners(&UDPMemo->Lines());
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
