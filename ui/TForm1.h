#pragma once
// The main window: the connection grid, the refresh cycle, the timer button.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "net/IPHelper.h"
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
    const TRowStamp& StampNow();
    // Lends a tick the snapshot list kept from the last tick, to write its records over, and
    // takes it back; the list's storage stays, unless it has long been far larger than the
    // ticks' tables.
    std::vector<TTcpConnStatus>& BorrowSnapshotList();
    void ReturnSnapshotList(std::vector<TTcpConnStatus>& list);
    // When `record` is one of this tick's snapshot: the records after it and the snapshot's
    // generation; otherwise none and 0.
    struct TSnapshotPlace {
        std::span<const TTcpConnStatus> After;
        TConnectionIndex::TGeneration Generation = 0;
    };
    TSnapshotPlace PlaceInSnapshot(const TTcpConnStatus& record) const;

    TForm1Seams seams_;
    std::unique_ptr<TMessageBox> ownWarningBox_;
    TRegionalSettings regional_;
    std::unique_ptr<TRowStamps> stamps_;
    std::unique_ptr<TConnectionIndex> index_;
    bool refreshing_ = false;  // a refresh is on the stack (in a modal loop of its own, maybe)
    // The snapshot list, kept from tick to tick. While a tick has it, its records are of
    // generation snapshotGeneration_ (0 otherwise), a new one for every loan.
    std::vector<TTcpConnStatus> snapshot_;
    TConnectionIndex::TGeneration snapshotGeneration_ = 0;
    TConnectionIndex::TGeneration lastGeneration_ = 0;
    TSpareCapacity spareSnapshot_ {1024};
};

// The text of the warning shown when a refresh leaves more rows than the limit.
std::string RowLimitWarningText();
constexpr int kRowLimit = 1000;
