#include "platform/controls/win32/Gdi.h"

#include "platform/controls/win32/Dpi.h"
#include "platform/controls/win32/Wnd.h"

TFontHandle MakeFont(const TFont& font, UINT dpi)
{
    LOGFONTW lf {};
    // A negative height asks for the character height (cell height less internal leading).
    lf.lfHeight = -Scale(font.Height, dpi);
    lf.lfWeight = font.Bold ? FW_BOLD : FW_NORMAL;
    lf.lfCharSet = font.Charset;
    // The layout's faces are screen (raster) fonts made for 96 dpi; above it a TrueType face
    // of the name, or one the system puts in its place, stays crisp at the larger size.
    lf.lfOutPrecision = dpi > kLayoutDpi ? OUT_TT_PRECIS : OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = DEFAULT_PITCH;
    const std::wstring face = Widen(font.Name);
    lstrcpynW(lf.lfFaceName, face.c_str(), LF_FACESIZE);
    return TFontHandle(CreateFontIndirectW(&lf));
}

COLORREF ColorRef(TColor color)
{
    if (IsSystemColor(color))
        return GetSysColor(static_cast<int>(color & 0xFFu));
    return static_cast<COLORREF>(color & 0x00FFFFFFu);
}

HBRUSH ColorBrush(TColor color, TBrushHandle& owned)
{
    owned.reset();
    if (IsSystemColor(color))
        return GetSysColorBrush(static_cast<int>(color & 0xFFu));
    owned.reset(CreateSolidBrush(ColorRef(color)));
    return owned.get();
}

TBitmapHandle LoadPicture(const TPictureName& name)
{
    if (name.empty())
        return nullptr;
    const std::wstring wide = Widen(name);
    return TBitmapHandle(static_cast<HBITMAP>(
        LoadImageW(ModuleInstance(), wide.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
}

TIconHandle LoadIconPicture(const TPictureName& name, int size)
{
    if (name.empty())
        return nullptr;
    const std::wstring wide = Widen(name);
    return TIconHandle(
        static_cast<HICON>(LoadImageW(ModuleInstance(), wide.c_str(), IMAGE_ICON, size, size, 0)));
}
