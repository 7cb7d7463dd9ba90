/*
 * Turns the layout's fonts and colours into Qt ones. A face found in the substitute table takes
 * the first installed face of its list, else the system's fixed or general font by its kind, then
 * the table's pixel height and pitch where set. Any other face is asked for by name at the font's
 * own height. TextPalette paints text roles in the font's colour unless that colour is a system
 * one.
 */
#include "platform/controls/qt/Fonts.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <initializer_list>
#include <string_view>

namespace {

struct TSubstitute {
    std::string_view face;  // the layout's face
    std::initializer_list<const char*> faces;  // the first present one is taken
    QFont::StyleHint kind;
    int pixelHeight;  // 0: the layout's height
    qreal pitch;  // fixed advance of every character in pixels; 0: the face's own
};

// The grid and its heading share one character pitch, so that the heading's words stand
// above their columns (the heading's "local IP" at character 29 over column 2, and so on).
constexpr qreal kScreenPitch = 6.3;

const TSubstitute kSubstitutes[] = {
    {"MS Sans Serif", {"MS Sans Serif", "Liberation Sans", "DejaVu Sans"}, QFont::SansSerif, 0, 0},
    {"Terminal", {"Terminal", "DejaVu Sans Mono", "Liberation Mono"}, QFont::Monospace, 10, kScreenPitch},
    {"Lucida Console", {"Lucida Console", "DejaVu Sans Mono", "Liberation Mono"}, QFont::Monospace, 0, 0},
    {"Small Fonts", {"Small Fonts", "DejaVu Sans", "Liberation Sans"}, QFont::SansSerif, 9, 0},
};

QFont PickFont(std::initializer_list<const char*> faces, QFont::StyleHint kind)
{
    for (const char* face : faces) {
        const QString family = QString::fromLatin1(face);
        if (QFontDatabase::hasFamily(family))
            return QFont(family);
    }
    // No listed face is installed: a monospace kind falls back to the system's fixed font, any
    // other to its general font.
    return kind == QFont::Monospace ? QFontDatabase::systemFont(QFontDatabase::FixedFont)
                                    : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
}

QColor QtColorOf(TColor color)
{
    // The low byte is red, the next green, the third blue: 0x0000FF gives pure red and 0xFF0000
    // pure blue.
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
        static_cast<int>((color >> 16) & 0xFF));
}

}  // namespace

QFont QtFontOf(const TFont& font)
{
    const TSubstitute* substitute = nullptr;
    // The last matching entry would win, but the table's faces are all different, so at most one
    // matches.
    for (const TSubstitute& s : kSubstitutes) {
        if (s.face == font.Name)
            substitute = &s;
    }
    QFont qfont;
    int pixelHeight = font.Height;
    if (substitute != nullptr) {
        qfont = PickFont(substitute->faces, substitute->kind);
        qfont.setStyleHint(substitute->kind);
        if (substitute->pixelHeight > 0)
            pixelHeight = substitute->pixelHeight;
    } else {
        qfont = QFont(QString::fromStdString(font.Name));
    }
    // A table height overrides font.Height: asking for Terminal at any height gives 10 pixels.
    qfont.setPixelSize(pixelHeight);
    qfont.setBold(font.Bold);
    if (substitute != nullptr && substitute->pitch > 0) {
        // Letter spacing is the pitch less the natural advance of M: a face whose M is 6 pixels
        // wide at this size gets 0.3 pixels added to each character, so every character takes 6.3.
        const qreal natural = QFontMetricsF(qfont).horizontalAdvance(QLatin1Char('M'));
        qfont.setLetterSpacing(QFont::AbsoluteSpacing, substitute->pitch - natural);
    }
    return qfont;
}

QPalette TextPalette(TColor color)
{
    QPalette palette;
    // A system colour leaves the default palette, so the widget keeps the theme's own text
    // colours.
    if (IsSystemColor(color))
        return palette;
    const QColor text = QtColorOf(color);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::ButtonText, text);
    return palette;
}
