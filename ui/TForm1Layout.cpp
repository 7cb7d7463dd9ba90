// The window's stored layout: controls in the order they are built, their places at 96 dpi,
// texts, fonts, settings and tab order.

#include <QFontMetricsF>
#include <QIcon>
#include <QPixmap>

#include "platform/controls/Fonts.h"
#include "ui/GridColumns.h"
#include "ui/TForm1.h"

namespace {

constexpr char kHeading[] = "   date           time       local IP      local port /service    remote IP    "
                            "rem. port/service     status";
static_assert(sizeof kHeading - 1 == 107);

// The grid and its heading share one character pitch, so that the heading's words stand
// above their columns (the heading's "local IP" at character 29 over column 2, and so on).
constexpr qreal kPitch = 6.3;

QFont WithPitch(QFont font, qreal pitch)
{
    const qreal natural = QFontMetricsF(font).horizontalAdvance(QLatin1Char('M'));
    font.setLetterSpacing(QFont::AbsoluteSpacing, pitch - natural);
    return font;
}

const std::initializer_list<const char*> kSansFaces {"MS Sans Serif", "Liberation Sans", "DejaVu Sans"};
const std::initializer_list<const char*> kScreenFaces {"Terminal", "DejaVu Sans Mono", "Liberation Mono"};
const std::initializer_list<const char*> kConsoleFaces {
    "Lucida Console", "DejaVu Sans Mono", "Liberation Mono"};
const std::initializer_list<const char*> kSmallFaces {"Small Fonts", "DejaVu Sans", "Liberation Sans"};

}  // namespace

void TForm1::BuildControls()
{
    QWidget* form = Handle();
    SetCaption(" Portulon vqx 2003");
    SetClientSize(715, 628);
    form->setFont(PickFont(kSansFaces, QFont::SansSerif, 11));
    form->setWindowIcon(QIcon(QStringLiteral(":/portulon/portulon.xpm")));

    sbClear = std::make_unique<TSpeedButton>(form);
    sbClear->SetBounds(475, 7, 85, 20);
    sbClear->SetCaption("Clear History");
    sbClear->SetFlat(true);
    sbClear->SetGlyph(QPixmap(QStringLiteral(":/portulon/clear.xpm")),
        QPixmap(QStringLiteral(":/portulon/clear-disabled.xpm")));

    Label1 = std::make_unique<TLabel>(form);
    Label1->SetBounds(280, 8, 40, 13);
    Label1->SetFontColor(Qt::red);
    Label1->SetCaption("in action");

    sgConnHist = std::make_unique<TStringGrid>(form, kGridColumns);
    sgConnHist->SetBounds(8, 53, 697, 444);
    sgConnHist->SetFont(WithPitch(PickFont(kScreenFaces, QFont::Monospace, 10), kPitch));
    sgConnHist->SetRowCount(2);
    sgConnHist->SetDefaultColWidth(100);
    sgConnHist->SetDefaultRowHeight(16);
    const int colWidths[kGridColumns] = {76, 79, 108, 105, 105, 100, 100};
    for (int col = 0; col < kGridColumns; ++col)
        sgConnHist->SetColWidth(col, colWidths[col]);

    StaticText1 = std::make_unique<TStaticText>(form);
    StaticText1->SetBounds(8, 32, 681, 18);
    StaticText1->SetFont(WithPitch(PickFont(kScreenFaces, QFont::Monospace, 10, true), kPitch));
    StaticText1->SetSunken(true);
    StaticText1->SetCaption(kHeading);

    cbShowListeners = std::make_unique<TCheckBox>(form);
    cbShowListeners->SetBounds(8, 10, 143, 19);
    cbShowListeners->SetCaption("Show Listening Ports");
    cbShowListeners->SetChecked(true);  // before OnClick is bound: no handler runs

    stStart = std::make_unique<TStaticText>(form);
    stStart->SetBounds(4, 596, 677, 17);
    stStart->SetFont(PickFont(kConsoleFaces, QFont::Monospace, 12));
    stStart->SetSunken(true);

    UDPMemo = std::make_unique<TMemo>(form);
    UDPMemo->SetBounds(5, 504, 380, 75);
    UDPMemo->SetFont(PickFont(kSmallFaces, QFont::SansSerif, 9));
    UDPMemo->Lines().Add("UDPMemo");

    ListBox1 = std::make_unique<TListBox>(form);
    ListBox1->SetBounds(416, 504, 273, 73);
    ListBox1->SetFont(PickFont(kSmallFaces, QFont::SansSerif, 9));
    ListBox1->SetItemHeight(12);
    ListBox1->Items().Add("UDP");

    Button1 = std::make_unique<TButton>(form);
    Button1->SetBounds(184, 8, 75, 17);
    Button1->SetCaption("Timer");

    Timer = std::make_unique<TTimer>();

    QWidget::setTabOrder(sgConnHist->Handle(), StaticText1->Handle());
    QWidget::setTabOrder(StaticText1->Handle(), cbShowListeners->Handle());
    QWidget::setTabOrder(cbShowListeners->Handle(), stStart->Handle());
    QWidget::setTabOrder(stStart->Handle(), UDPMemo->Handle());
    QWidget::setTabOrder(UDPMemo->Handle(), ListBox1->Handle());
    QWidget::setTabOrder(ListBox1->Handle(), Button1->Handle());
}
