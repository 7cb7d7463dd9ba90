#pragma once
// Plain values the controls are laid out with: bounds, colours, fonts and pictures, all in
// the units of a 96-dpi screen. Each toolkit's peers turn them into its own types and scale
// them to the screen they are shown on.

#include <cstdint>
#include <string>

struct TRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool operator==(const TRect&) const = default;
};

// A colour as 0x00BBGGRR, or a system colour (high byte 0x80, low byte the system index).
using TColor = uint32_t;
constexpr TColor clRed = 0x000000FFu;
constexpr TColor clWindowText = 0x80000008u;
constexpr TColor clBtnFace = 0x8000000Fu;

constexpr bool IsSystemColor(TColor color)
{
    return (color & 0xFF000000u) == 0x80000000u;
}

// Character sets of a font. The system headers of Windows define the same names with the
// same values as macros; whichever comes first, the names mean the same.
using TFontCharset = uint8_t;
#ifndef ANSI_CHARSET
constexpr TFontCharset ANSI_CHARSET = 0;
#endif
#ifndef DEFAULT_CHARSET
constexpr TFontCharset DEFAULT_CHARSET = 1;
#endif
#ifndef OEM_CHARSET
constexpr TFontCharset OEM_CHARSET = 255;
#endif

// A font by face name. Height is the character height in pixels at 96 dpi. A toolkit where
// the face is missing takes a face of the same kind (its peers know which).
struct TFont {
    std::string Name = "MS Sans Serif";
    int Height = 11;
    TFontCharset Charset = DEFAULT_CHARSET;
    TColor Color = clWindowText;
    bool Bold = false;
    bool operator==(const TFont&) const = default;
};

// A picture linked into the program, by the name under which it is linked (the constants of
// ui/resources/Pictures.h). Empty: no picture.
using TPictureName = std::string;
