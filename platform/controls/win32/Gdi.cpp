#include "platform/controls/win32/Gdi.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/controls/win32/Dpi.h"
#include "platform/controls/win32/Wnd.h"

namespace {

// The layout's faces by kind. The kind is asked for with the face, so that where the face is
// missing the font mapper takes one of the same kind. Raster faces cannot grow: above 96 dpi
// a TrueType face of the kind stands in for them.
struct TFaceKind {
    std::string_view face;
    BYTE pitchAndFamily;
    const wchar_t* scalableFace;  // null: the face is TrueType already
    // A fixed-pitch screen face whose cells are 2 wide for 3 high: what stands in for it
    // keeps that pitch, so that texts laid out in its cells (the grid's heading) keep their
    // places.
    bool screenCells;
};

constexpr TFaceKind kFaceKinds[] = {
    {"Terminal", FIXED_PITCH | FF_MODERN, L"Lucida Console", true},
    {"Lucida Console", FIXED_PITCH | FF_MODERN, nullptr, false},
    {"MS Sans Serif", VARIABLE_PITCH | FF_SWISS, L"Microsoft Sans Serif", false},
    {"Small Fonts", VARIABLE_PITCH | FF_SWISS, L"Microsoft Sans Serif", false},
};

const TFaceKind* KindOf(const std::string& face)
{
    for (const TFaceKind& kind : kFaceKinds) {
        if (kind.face == face)
            return &kind;
    }
    return nullptr;
}

int CALLBACK FaceFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found)
{
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

bool FaceInstalled(const std::wstring& face)
{
    LOGFONTW lf {};
    lf.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(lf.lfFaceName, face.c_str(), LF_FACESIZE);
    bool found = false;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(screen, &lf, FaceFound, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    return found;
}

}  // namespace

TFontHandle MakeFont(const TFont& font, UINT dpi)
{
    const TFaceKind* kind = KindOf(font.Name);
    std::wstring face = Widen(font.Name);
    const bool scaled = dpi > kLayoutDpi;
    const bool raster = kind != nullptr && kind->scalableFace != nullptr;
    BYTE charset = font.Charset;
    if (raster && scaled) {
        // The stand-in is asked for in a character set it has: the font mapper weighs a
        // character set far above a face name, and would otherwise go back to the raster face
        // (Terminal is OEM). The text is drawn through the wide API, whatever the set.
        face = kind->scalableFace;
        charset = ANSI_CHARSET;
    }
    LOGFONTW lf {};
    // A negative height asks for the character height (cell height less internal leading).
    lf.lfHeight = -Scale(font.Height, dpi);
    if (kind != nullptr && kind->screenCells && (scaled || !FaceInstalled(face)))
        lf.lfWidth = (Scale(font.Height, dpi) * 2 + 1) / 3;
    lf.lfWeight = font.Bold ? FW_BOLD : FW_NORMAL;
    lf.lfCharSet = charset;
    lf.lfOutPrecision = scaled ? OUT_TT_PRECIS : OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    // A raster face draws its small text crisply, without smoothing. Where it is missing (Wine
    // has TrueType files in place of Terminal and Small Fonts) the face that stands in is
    // asked to draw the same way, or its text at 7 to 9 pixels comes out pale grey.
    lf.lfQuality = raster && !scaled ? NONANTIALIASED_QUALITY : DEFAULT_QUALITY;
    lf.lfPitchAndFamily = kind != nullptr ? kind->pitchAndFamily : DEFAULT_PITCH | FF_DONTCARE;
    lstrcpynW(lf.lfFaceName, face.c_str(), LF_FACESIZE);
    return TFontHandle(CreateFontIndirectW(&lf));
}

COLORREF ColorRef(TColor color)
{
    if (IsSystemColor(color))
        return GetSysColor(static_cast<int>(color & 0xFFu));
    return static_cast<COLORREF>(color & 0x00FFFFFFu);
}

HBRUSH WindowColours(HDC dc, TColor textColor)
{
    SetTextColor(dc, ColorRef(textColor));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    return GetSysColorBrush(COLOR_WINDOW);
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

TBitmapHandle ScaledPicture(HBITMAP source, int size, COLORREF transparent)
{
    BITMAP info {};
    if (source == nullptr || size <= 0 || GetObjectW(source, sizeof info, &info) == 0)
        return nullptr;
    const int width = info.bmWidth;
    const int height = info.bmHeight;
    BITMAPINFO format {};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = width;
    format.bmiHeader.biHeight = -height;  // top-down
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    HDC screen = GetDC(nullptr);
    const int read =
        GetDIBits(screen, source, 0, static_cast<UINT>(height), pixels.data(), &format, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (read != height)
        return nullptr;

    // Premultiplied channels (blue, green, red, alpha) of each source pixel.
    const uint32_t key =
        (GetRValue(transparent) << 16) | (GetGValue(transparent) << 8) | GetBValue(transparent);
    std::vector<std::array<double, 4>> channels(pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i) {
        const uint32_t p = pixels[i] & 0xFFFFFFu;
        if (p != key)
            channels[i] = {double(p & 0xFF), double((p >> 8) & 0xFF), double((p >> 16) & 0xFF), 255.0};
        else
            channels[i] = {0, 0, 0, 0};
    }

    format.bmiHeader.biWidth = size;
    format.bmiHeader.biHeight = -size;
    void* bits = nullptr;
    TBitmapHandle scaled(CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!scaled || bits == nullptr)
        return nullptr;
    auto* out = static_cast<uint32_t*>(bits);
    const auto sample = [&](int x, int y) -> const std::array<double, 4>& {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        return channels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    };
    for (int y = 0; y < size; ++y) {
        const double sy = (y + 0.5) * height / size - 0.5;
        const int y0 = static_cast<int>(std::floor(sy));
        const double fy = sy - y0;
        for (int x = 0; x < size; ++x) {
            const double sx = (x + 0.5) * width / size - 0.5;
            const int x0 = static_cast<int>(std::floor(sx));
            const double fx = sx - x0;
            uint32_t pixel = 0;
            for (int c = 0; c < 4; ++c) {
                const double top = sample(x0, y0)[c] * (1 - fx) + sample(x0 + 1, y0)[c] * fx;
                const double bottom = sample(x0, y0 + 1)[c] * (1 - fx) + sample(x0 + 1, y0 + 1)[c] * fx;
                const auto value = static_cast<uint32_t>(std::lround(top * (1 - fy) + bottom * fy));
                pixel |= std::min<uint32_t>(value, 255) << (8 * c);
            }
            out[static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)] = pixel;
        }
    }
    GdiFlush();
    return scaled;
}
