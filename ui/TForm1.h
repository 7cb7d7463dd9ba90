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
    // A tick's snapshot list and its release: the list and its records stay, for the next
    // tick to write over.
    std::vector<TTcpConnStatus>& NewSnapshotList();
    void ReleaseSnapshotList(std::vector<TTcpConnStatus>& list);
    // The records of this tick's snapshot after `record`, when it is one of them.
    std::span<const TTcpConnStatus> RecordsAfter(const TTcpConnStatus& record) const;
    // The row-limit warning; ticks due while it is open find warningOpen_ set.
    TModalResult ShowRowLimitWarning();

    TForm1Seams seams_;
    std::unique_ptr<TMessageBox> ownWarningBox_;
    TRegionalSettings regional_;
    std::unique_ptr<TRowStamps> stamps_;
    std::unique_ptr<TConnectionIndex> index_;
    bool warningOpen_ = false;  // a refresh waits for its row-limit warning
    // The snapshot list, kept from tick to tick; open while a tick reads it.
    std::vector<TTcpConnStatus> snapshot_;
    bool snapshotOpen_ = false;
};

// The text of the warning shown when a refresh leaves more rows than the limit.
std::string RowLimitWarningText();
constexpr int kRowLimit = 1000;
