#pragma once
// The layout's fonts and colours on Qt. A face the system lacks is replaced by the first
// present face of the same kind, at a pixel height chosen so that the window keeps its look.

#include <QColor>
#include <QFont>
#include <QPalette>

#include "platform/controls/Graphics.h"

QFont QtFontOf(const TFont& font);
// A palette that sets the font's colour as the colour of every role that draws text; the
// other roles, and every role for a system colour, come from the parent.
QPalette TextPalette(TColor color);
