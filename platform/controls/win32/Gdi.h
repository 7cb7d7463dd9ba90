#pragma once
// GDI objects of the layout's plain values: fonts at a DPI, colours, brushes and pictures,
// each owned by a small RAII handle.

#include <windows.h>

#include <memory>
#include <type_traits>

#include "platform/controls/Graphics.h"

struct TGdiObjectDeleter {
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
using TFontHandle = std::unique_ptr<std::remove_pointer_t<HFONT>, TGdiObjectDeleter>;
using TBrushHandle = std::unique_ptr<std::remove_pointer_t<HBRUSH>, TGdiObjectDeleter>;
using TBitmapHandle = std::unique_ptr<std::remove_pointer_t<HBITMAP>, TGdiObjectDeleter>;

struct TIconDeleter {
    void operator()(HICON icon) const { DestroyIcon(icon); }
};
using TIconHandle = std::unique_ptr<std::remove_pointer_t<HICON>, TIconDeleter>;

// The font at the DPI: its character height scaled, face, character set, weight.
TFontHandle MakeFont(const TFont& font, UINT dpi);
COLORREF ColorRef(TColor color);
// The colours of a control on the window background (an edit, a list box): the text in its
// colour on the system's window colour; gives the background's brush, the system's own.
HBRUSH WindowColours(HDC dc, TColor textColor);
// A brush of the colour: the system's own for a system colour (not to be deleted: `owned`
// stays empty), else a new one held in `owned`.
HBRUSH ColorBrush(TColor color, TBrushHandle& owned);
// A picture linked into the program under the name; null when there is none.
TBitmapHandle LoadPicture(const TPictureName& name);
TIconHandle LoadIconPicture(const TPictureName& name, int size);
// The picture at another size, smoothly scaled (each pixel from the source's nearest four,
// by distance), as a 32-bit bitmap with premultiplied alpha for AlphaBlend; pixels of the
// colour `transparent` are left out. Null when the source cannot be read.
TBitmapHandle ScaledPicture(HBITMAP source, int size, COLORREF transparent);

// The painting of a window's update region, BeginPaint to EndPaint: the pair closes on every
// way out, an exception's too.
class TPaint final {
public:
    explicit TPaint(HWND hwnd) : hwnd_(hwnd), dc_(BeginPaint(hwnd, &paint_)) { }
    ~TPaint()
    {
        if (dc_ != nullptr)
            EndPaint(hwnd_, &paint_);
    }
    TPaint(const TPaint&) = delete;
    TPaint& operator=(const TPaint&) = delete;

    HDC Dc() const { return dc_; }

private:
    HWND hwnd_;
    PAINTSTRUCT paint_ {};
    HDC dc_;
};
