#pragma once
// Fonts by face name with fallbacks: the first face present is taken, else the system's
// face of the same kind.

#include <QFont>
#include <initializer_list>

QFont PickFont(
    std::initializer_list<const char*> faces, QFont::StyleHint kind, int pixelHeight, bool bold = false);
