// The flat speed button: a window of our own that draws its glyph and caption, raises its
// edge under the mouse and sinks it while pressed with the mouse over it, and never takes the
// keyboard focus. To a screen reader it is a push button, named by its window text, its
// caption. It has no double click: a quick second press is a second click.

#include "platform/controls/TSpeedButton.h"
#include "platform/controls/win32/Accessible.h"
#include "platform/controls/win32/ControlPeer.h"
#include "platform/controls/win32/Dpi.h"

namespace {

constexpr int kGlyphSize = 16;
constexpr int kSpacing = 4;  // between glyph and caption, at 96 dpi
constexpr COLORREF kGlyphTransparent = RGB(255, 0, 255);

class TWin32SpeedButtonPeer final : public TControlPeer, public TWin32ControlPeer {
public:
    explicit TWin32SpeedButtonPeer(TSpeedButton& button) : TWin32ControlPeer(button), button_(button)
    {
        CreateChild(0, RegisterOwnClass(L"PortulonSpeedButton", nullptr, CS_HREDRAW | CS_VREDRAW),
            Widen(button_.Caption()).c_str(), 0);
        LoadGlyphs();
    }

    void Changed(TChange what) override
    {
        if (!ChangedCommon(what)) {
            if (what == TChange::Appearance)
                LoadGlyphs();
            else if (what == TChange::Caption)
                SetWindowTextW(Handle(), Widen(button_.Caption()).c_str());
        }
        InvalidateRect(Handle(), nullptr, TRUE);
    }

    void ApplyDpi() override
    {
        TWin32ControlPeer::ApplyDpi();
        ScaleGlyphs();
    }

protected:
    bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) override
    {
        switch (msg) {
        case WM_PAINT: {
            const TPaint paint(Handle());
            Paint(paint.Dc());
            *result = 0;
            return true;
        }
        case WM_GETOBJECT:
            *result = PushButtonAccessible(Handle(), wp, lp);
            return *result != 0;
        case BM_CLICK:
            // The press of a screen reader's default action.
            if (IsWindowEnabled(Handle()))
                button_.Click();
            *result = 0;
            return true;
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
            SetCapture(Handle());
            pressed_ = true;
            Track(lp);
            InvalidateRect(Handle(), nullptr, FALSE);
            *result = 0;
            return true;
        case WM_MOUSEMOVE:
            Track(lp);
            *result = 0;
            return true;
        case WM_MOUSELEAVE:
            tracking_ = false;
            if (!pressed_ && over_) {
                over_ = false;
                InvalidateRect(Handle(), nullptr, FALSE);
            }
            *result = 0;
            return true;
        case WM_LBUTTONUP: {
            // Released over the button it clicks; released elsewhere, the press is undone.
            const bool click = pressed_ && Inside(lp);
            pressed_ = false;
            over_ = Inside(lp);
            ReleaseCapture();
            InvalidateRect(Handle(), nullptr, FALSE);
            if (click)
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

    // Whether the mouse is over the button; with the button captured, moves outside it arrive
    // too, so a press dragged off comes up and a drag back sinks it again.
    void Track(LPARAM lp)
    {
        const bool over = Inside(lp);
        if (over != over_) {
            over_ = over;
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
        ScaleGlyphs();
    }

    // The 16-pixel pictures at the size of the DPI, scaled smoothly, not in doubled pixels.
    void ScaleGlyphs()
    {
        const int size = Scale(kGlyphSize, Dpi());
        shownGlyph_ = ScaledPicture(glyph_.get(), size, kGlyphTransparent);
        shownGlyphDisabled_ = ScaledPicture(glyphDisabled_.get(), size, kGlyphTransparent);
    }

    void Paint(HDC dc) const
    {
        RECT rect;
        GetClientRect(Handle(), &rect);
        FillRect(dc, &rect, GetSysColorBrush(COLOR_BTNFACE));
        const bool enabled = IsWindowEnabled(Handle()) != FALSE;
        const bool sunken = pressed_ && over_;
        // Flat: an edge only under the mouse or while pressed.
        if (sunken)
            DrawEdge(dc, &rect, BDR_SUNKENOUTER, BF_RECT);
        else if (!button_.Flat() || (over_ && !pressed_ && enabled))
            DrawEdge(dc, &rect, BDR_RAISEDINNER, BF_RECT);

        const UINT dpi = Dpi();
        const std::wstring caption = Widen(button_.Caption());
        HGDIOBJ oldFont = SelectObject(dc, font_ != nullptr ? font_ : GetStockObject(DEFAULT_GUI_FONT));
        SIZE text {};
        GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &text);
        HBITMAP glyph = enabled || !shownGlyphDisabled_ ? shownGlyph_.get() : shownGlyphDisabled_.get();
        const int glyphSize = glyph != nullptr ? Scale(kGlyphSize, dpi) : 0;
        const int spacing = glyph != nullptr && !caption.empty() ? Scale(kSpacing, dpi) : 0;
        const int offset = sunken ? 1 : 0;
        // Glyph and caption side by side, centred together.
        int x = (rect.right - glyphSize - spacing - text.cx) / 2 + offset;
        if (glyph != nullptr) {
            HDC source = CreateCompatibleDC(dc);
            HGDIOBJ oldBitmap = SelectObject(source, glyph);
            const BLENDFUNCTION blend {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
            AlphaBlend(dc, x, (rect.bottom - glyphSize) / 2 + offset, glyphSize, glyphSize, source, 0, 0,
                glyphSize, glyphSize, blend);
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
    TBitmapHandle shownGlyph_;
    TBitmapHandle shownGlyphDisabled_;
    HFONT font_ = nullptr;  // owned by TWin32ControlPeer
    bool over_ = false;
    bool pressed_ = false;
    bool tracking_ = false;
};

}  // namespace

std::unique_ptr<TControlPeer> CreatePeer(TSpeedButton& button)
{
    return std::make_unique<TWin32SpeedButtonPeer>(button);
}
