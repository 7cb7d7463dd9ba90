// The flat speed button: a window of our own that draws its glyph and caption, raises its
// edge under the mouse and sinks it while pressed, and never takes the keyboard focus.

#include "platform/controls/TSpeedButton.h"
#include "platform/controls/win32/Dpi.h"
#include "platform/controls/win32/FormPeer.h"

namespace {

constexpr int kGlyphSize = 16;
constexpr int kSpacing = 4;  // between glyph and caption, at 96 dpi
constexpr COLORREF kGlyphTransparent = RGB(255, 0, 255);

class TSpeedButtonPeer final : public TControlPeer, public TChildPeer {
public:
    explicit TSpeedButtonPeer(TSpeedButton& button) : TChildPeer(button), button_(button)
    {
        CreateChild(0, RegisterOwnClass(L"PortulonSpeedButton", nullptr, CS_HREDRAW | CS_VREDRAW), L"", 0);
        LoadGlyphs();
    }

    void Changed(TChange what) override
    {
        if (!ChangedCommon(what) && what == TChange::Appearance)
            LoadGlyphs();
        InvalidateRect(Handle(), nullptr, TRUE);
    }

protected:
    bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) override
    {
        switch (msg) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(Handle(), &ps);
            Paint(dc);
            EndPaint(Handle(), &ps);
            *result = 0;
            return true;
        }
        case WM_ERASEBKGND:
            *result = 1;
            return true;
        case WM_SETFONT:
            font_ = reinterpret_cast<HFONT>(wp);
            if (LOWORD(lp) != 0)
                InvalidateRect(Handle(), nullptr, TRUE);
            *result = 0;
            return true;
        case WM_GETFONT:
            *result = reinterpret_cast<LRESULT>(font_);
            return true;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            SetCapture(Handle());
            pressed_ = true;
            InvalidateRect(Handle(), nullptr, FALSE);
            *result = 0;
            return true;
        case WM_MOUSEMOVE:
            Track(lp);
            *result = 0;
            return true;
        case WM_MOUSELEAVE:
            hot_ = false;
            tracking_ = false;
            InvalidateRect(Handle(), nullptr, FALSE);
            *result = 0;
            return true;
        case WM_LBUTTONUP: {
            const bool wasPressed = pressed_ && Inside(lp);
            pressed_ = false;
            ReleaseCapture();
            InvalidateRect(Handle(), nullptr, FALSE);
            if (wasPressed)
                button_.Click();
            *result = 0;
            return true;
        }
        case WM_CAPTURECHANGED:
            pressed_ = false;
            InvalidateRect(Handle(), nullptr, FALSE);
            return false;
        case WM_ENABLE:
            InvalidateRect(Handle(), nullptr, FALSE);
            return false;
        default:
            return false;
        }
    }

private:
    bool Inside(LPARAM lp) const
    {
        RECT rect;
        GetClientRect(Handle(), &rect);
        const POINT point {static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
        return PtInRect(&rect, point) != FALSE;
    }

    void Track(LPARAM lp)
    {
        const bool hot = Inside(lp) || pressed_;
        if (hot != hot_) {
            hot_ = hot;
            InvalidateRect(Handle(), nullptr, FALSE);
        }
        if (!tracking_) {
            TRACKMOUSEEVENT track {sizeof track, TME_LEAVE, Handle(), 0};
            tracking_ = TrackMouseEvent(&track) != FALSE;
        }
    }

    void LoadGlyphs()
    {
        glyph_ = LoadPicture(button_.Glyph());
        glyphDisabled_ = LoadPicture(button_.GlyphDisabled());
    }

    void Paint(HDC dc) const
    {
        RECT rect;
        GetClientRect(Handle(), &rect);
        FillRect(dc, &rect, GetSysColorBrush(COLOR_BTNFACE));
        const bool enabled = IsWindowEnabled(Handle()) != FALSE;
        const bool sunken = pressed_ && hot_;
        // Flat: an edge only under the mouse or while pressed.
        if (sunken)
            DrawEdge(dc, &rect, BDR_SUNKENOUTER, BF_RECT);
        else if (!button_.Flat() || (hot_ && enabled))
            DrawEdge(dc, &rect, BDR_RAISEDINNER, BF_RECT);

        const UINT dpi = Dpi();
        const std::wstring caption = Widen(button_.Caption());
        HGDIOBJ oldFont = SelectObject(dc, font_ != nullptr ? font_ : GetStockObject(DEFAULT_GUI_FONT));
        SIZE text {};
        GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &text);
        HBITMAP glyph = enabled || glyphDisabled_ == nullptr ? glyph_.get() : glyphDisabled_.get();
        const int glyphSize = glyph != nullptr ? Scale(kGlyphSize, dpi) : 0;
        const int spacing = glyph != nullptr && !caption.empty() ? Scale(kSpacing, dpi) : 0;
        const int offset = sunken ? 1 : 0;
        // Glyph and caption side by side, centred together.
        int x = (rect.right - glyphSize - spacing - text.cx) / 2 + offset;
        if (glyph != nullptr) {
            HDC source = CreateCompatibleDC(dc);
            HGDIOBJ oldBitmap = SelectObject(source, glyph);
            TransparentBlt(dc, x, (rect.bottom - glyphSize) / 2 + offset, glyphSize, glyphSize, source, 0, 0,
                kGlyphSize, kGlyphSize, kGlyphTransparent);
            SelectObject(source, oldBitmap);
            DeleteDC(source);
            x += glyphSize + spacing;
        }
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, enabled ? ColorRef(button_.Font().Color) : GetSysColor(COLOR_GRAYTEXT));
        RECT textRect {x, offset, x + text.cx, rect.bottom + offset};
        DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &textRect,
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        SelectObject(dc, oldFont);
    }

    TSpeedButton& button_;
    TBitmapHandle glyph_;
    TBitmapHandle glyphDisabled_;
    HFONT font_ = nullptr;  // owned by TChildPeer
    bool hot_ = false;
    bool pressed_ = false;
    bool tracking_ = false;
};

}  // namespace

std::unique_ptr<TControlPeer> CreatePeer(TSpeedButton& button)
{
    return std::make_unique<TSpeedButtonPeer>(button);
}
