/*
 * Builds the main window from its seams. The regional settings and warning box come from the seams
 * or from the system, then the constructor builds the controls, the grid's index and the event
 * bindings, and finally runs DoCreate.
 */
#include "ui/TForm1.h"

#include "platform/controls/Dialogs.h"
#include "platform/controls/RegionalSettings.h"

TForm1::TForm1(TForm1Seams seams) : seams_(std::move(seams))
{
    regional_ = seams_.Regional ? *seams_.Regional : ReadSystemRegionalSettings();
    if (!seams_.WarningBox) {
        // A warning box is owned only when no seam supplies one, so TimerTimer reads one pointer
        // either way.
        ownWarningBox_ = CreateWarningBox(*this);
        seams_.WarningBox = ownWarningBox_.get();
    }
    // The stamps keep a reference to regional_, so regional_ is set first.
    stamps_ = std::make_unique<TRowStamps>(regional_);
    BuildControls();
    // The grid exists only after BuildControls.
    index_ = std::make_unique<TConnectionIndex>(*sgConnHist);
    BindEvents();
    DoCreate();
}

TForm1::~TForm1() = default;

void TForm1::BindEvents()
{
    OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
    Timer->SetOnTimer([this](TObject* Sender) { TimerTimer(Sender); });
    sbClear->OnClick = [this](TObject* Sender) { sbClearClick(Sender); };
    cbShowListeners->OnClick = [this](TObject* Sender) { cbShowListenersClick(Sender); };
    Button1->OnClick = [this](TObject* Sender) { Button1Click(Sender); };
}

void TForm1::FormCreate(TObject* Sender)
{
    SetCaption(Caption() + " 1.0");
    const TMoment now = LocalMoment(Now());
    stStart->SetCaption("TCP connection history since : " + DateTimeText(regional_, now));
    // Clearing writes the first marker row and turns the timer on.
    sbClearClick(Sender);
}
