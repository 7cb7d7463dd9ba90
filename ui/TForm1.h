#pragma once
// The main window: the connection grid, the refresh cycle, the timer button.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "net/IPHelper.h"
#include "platform/clock/SystemClock.h"
#include "platform/controls/DateTimeTexts.h"
#include "platform/controls/MessageBox.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TCheckBox.h"
#include "platform/controls/TForm.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/TListBox.h"
#include "platform/controls/TMemo.h"
#include "platform/controls/TSpeedButton.h"
#include "platform/controls/TStaticText.h"
#include "platform/controls/TStringGrid.h"
#include "platform/controls/TTimer.h"
#include "ui/ConnectionIndex.h"
#include "ui/ConnectionSnapshot.h"
#include "ui/RowStamps.h"

// What the window takes from its surroundings; unset parts are the real ones.
struct TForm1Seams {
    std::function<std::chrono::system_clock::time_point()> Clock;
    TMessageBox* WarningBox = nullptr;
    std::optional<TRegionalSettings> Regional;
};

class TForm1 final : public TForm {
public:
    explicit TForm1(TForm1Seams seams = {});
    ~TForm1() override;

    std::unique_ptr<TTimer> Timer;
    std::unique_ptr<TStringGrid> sgConnHist;
    std::unique_ptr<TStaticText> StaticText1;
    std::unique_ptr<TSpeedButton> sbClear;
    std::unique_ptr<TCheckBox> cbShowListeners;
    std::unique_ptr<TStaticText> stStart;
    std::unique_ptr<TMemo> UDPMemo;
    std::unique_ptr<TListBox> ListBox1;
    std::unique_ptr<TButton> Button1;
    std::unique_ptr<TLabel> Label1;

    void FormCreate(TObject* Sender);
    void TimerTimer(TObject* Sender);
    void Button1Click(TObject* Sender);
    void sbClearClick(TObject* Sender);
    void cbShowListenersClick(TObject* Sender);
    bool ShouldListConnection(const TTcpConnStatus& record) const;
    void AppendConnectionRow(const TTcpConnStatus& record);

private:
    void BuildControls();
    void BindEvents();
    // The refresh's rows: each record that ShouldListConnection takes, appended in order.
    void AppendConnections(std::span<const TTcpConnStatus> records);
    // The bodies of ShouldListConnection and AppendConnectionRow, inline in their file so
    // that AppendConnections makes no call per record for them (the library is built
    // position-independent, where a call of a public function is never inlined).
    bool ListsConnection(const TTcpConnStatus& record) const;
    void AppendRow(const TTcpConnStatus& record);
    // The system's clock called directly unless a seam stands in for it: one reading per
    // written row, which a table of many rows pays for (inline, as is the stamp of it).
    std::chrono::system_clock::time_point Now() const
    {
        return seams_.Clock ? seams_.Clock() : ReadSystemClock();
    }
    const TRowStamp& StampNow() { return stamps_->At(Now()); }
    TForm1Seams seams_;
    std::unique_ptr<TMessageBox> ownWarningBox_;
    TRegionalSettings regional_;
    std::unique_ptr<TRowStamps> stamps_;
    std::unique_ptr<TConnectionIndex> index_;
    bool refreshing_ = false;  // a refresh is on the stack (in a modal loop of its own, maybe)
    TConnectionSnapshot snapshot_;
};

// The text of the warning shown when a refresh leaves more rows than the limit.
std::string RowLimitWarningText();
constexpr int kRowLimit = 1000;
