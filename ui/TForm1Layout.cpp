// The window's stored layout: controls in the order they are built, their places at 96 dpi,
// texts, fonts, settings and tab order. Where a face is missing, the toolkit's peers take a
// face of the same kind.

#include "ui/GridColumns.h"
#include "ui/RowOwners.h"
#include "ui/TForm1.h"
#include "ui/resources/Pictures.h"

namespace {

// One caption stands over the whole grid, and its words are spaced by hand to sit above the
// columns set below.
constexpr char kHeading[] = "   date           time       local IP      local port /service    remote IP    "
                            "rem. port/service     status";
// This pins the heading's length, so any change to its spacing must also be checked against the
// column widths below.
static_assert(sizeof kHeading - 1 == 107);
// The heading's words, which name the grid's columns for a screen reader.
const char* const kColumnTitles[kGridColumns] = {
    "date", "time", "local IP", "local port /service", "remote IP", "rem. port/service", "status"};

const TFont kWindowFont {"MS Sans Serif", 11, DEFAULT_CHARSET, clWindowText, false};
const TFont kLabelFont {"MS Sans Serif", 11, DEFAULT_CHARSET, clRed, false};
const TFont kGridFont {"Terminal", 8, OEM_CHARSET, clWindowText, false};
const TFont kHeadingFont {"Terminal", 9, OEM_CHARSET, clWindowText, true};
const TFont kStartFont {"Lucida Console", 12, ANSI_CHARSET, clWindowText, false};
const TFont kSmallFont {"Small Fonts", 7, ANSI_CHARSET, clWindowText, false};

}  // namespace

void TForm1::BuildControls()
{
    // FormCreate later appends a version to this caption.
    SetCaption(" Portulon vqx 2003");
    SetClientSize(715, 628);
    SetColor(clBtnFace);
    SetFont(kWindowFont);
    SetIcon(Pictures::AppIcon);

    sbClear = std::make_unique<TSpeedButton>(this);
    sbClear->SetBounds(475, 7, 85, 20);
    sbClear->SetCaption("Clear History");
    sbClear->SetFlat(true);
    sbClear->SetGlyph(Pictures::ClearGlyph, Pictures::ClearGlyphDisabled);

    Label1 = std::make_unique<TLabel>(this);
    Label1->SetBounds(280, 8, 40, 13);
    Label1->SetFont(kLabelFont);
    Label1->SetCaption("in action");

    sgConnHist = std::make_unique<TStringGrid>(this, kGridColumns);
    sgConnHist->SetBounds(8, 53, 697, 444);
    sgConnHist->SetFont(kGridFont);
    // The grid starts with two rows; sbClearClick, run from FormCreate, cuts it back to one open
    // row before writing the marker.
    sgConnHist->SetRowCount(2);
    sgConnHist->SetDefaultColWidth(100);
    sgConnHist->SetDefaultRowHeight(16);
    // These widths sum to 673 pixels at 96 dpi, inside the grid's 697-pixel width.
    const int colWidths[kGridColumns] = {76, 79, 108, 105, 105, 100, 100};
    for (int col = 0; col < kGridColumns; ++col)
        sgConnHist->SetColWidth(col, colWidths[col]);
    // Tab order runs from 0 to 6 in the order the focusable controls are built.
    sgConnHist->SetTabOrder(0);
    sgConnHist->SetAccessibleName("TCP connection history");
    for (int col = 0; col < kGridColumns; ++col)
        sgConnHist->SetColumnTitle(col, kColumnTitles[col]);
    // The hint source keeps a reference to this grid, which lives as long as the window's
    // sgConnHist pointer.
    sgConnHist->OnRowHint = RowOwnerHints(*sgConnHist);

    StaticText1 = std::make_unique<TStaticText>(this);
    StaticText1->SetBounds(8, 32, 681, 18);
    StaticText1->SetFont(kHeadingFont);
    StaticText1->SetBorderStyle(sbsSunken);
    StaticText1->SetCaption(kHeading);
    StaticText1->SetTabOrder(1);

    cbShowListeners = std::make_unique<TCheckBox>(this);
    cbShowListeners->SetBounds(8, 10, 143, 19);
    cbShowListeners->SetCaption("Show Listening Ports");
    // Starting checked makes the first marker row read ON and lets listening records through
    // ListsConnection.
    cbShowListeners->SetChecked(true);  // before OnClick is bound: no handler runs
    cbShowListeners->SetTabOrder(2);

    stStart = std::make_unique<TStaticText>(this);
    stStart->SetBounds(4, 596, 677, 17);
    stStart->SetFont(kStartFont);
    stStart->SetBorderStyle(sbsSunken);
    stStart->SetTabOrder(3);

    UDPMemo = std::make_unique<TMemo>(this);
    UDPMemo->SetBounds(5, 504, 380, 75);
    UDPMemo->SetFont(kSmallFont);
    UDPMemo->SetScrollBars(ssVertical);
    UDPMemo->Lines().Add("UDPMemo");
    UDPMemo->SetTabOrder(4);
    UDPMemo->SetAccessibleName("UDP listeners");

    ListBox1 = std::make_unique<TListBox>(this);
    ListBox1->SetBounds(416, 504, 273, 73);
    ListBox1->SetFont(kSmallFont);
    ListBox1->SetItemHeight(8);
    ListBox1->Items().Add("UDP");
    ListBox1->SetTabOrder(5);
    ListBox1->SetAccessibleName("UDP");

    Button1 = std::make_unique<TButton>(this);
    Button1->SetBounds(184, 8, 75, 17);
    Button1->SetCaption("Timer");
    Button1->SetTabOrder(6);

    // The timer gets no owner control, so only this pointer keeps it; BindEvents sets its handler
    // after construction.
    Timer = std::make_unique<TTimer>();
}
