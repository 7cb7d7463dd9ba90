// The refresh cycle and the timer button.

#include <string>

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
    sbClearClick(Sender);
    snapshot_.Read();
    AppendConnections(snapshot_.Records());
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
