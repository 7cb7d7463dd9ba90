// The label and the static text on the system's STATIC control. The label measures its text
// in its font and tells the size back to its control (AutoSize).

#include "platform/controls/TLabel.h"
#include "platform/controls/TStaticText.h"
#include "platform/controls/win32/ControlPeer.h"
#include "platform/controls/win32/Dpi.h"

namespace {

SIZE MeasureText(HWND hwnd, HFONT font, const std::wstring& text)
{
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, font);
    RECT rect {0, 0, 0, 0};
    DrawTextW(dc, text.empty() ? L" " : text.c_str(), text.empty() ? 1 : static_cast<int>(text.size()), &rect,
        DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return SIZE {text.empty() ? 0 : rect.right - rect.left, rect.bottom - rect.top};
}

class TLabelPeer final : public TControlPeer, public TChildPeer {
public:
    explicit TLabelPeer(TLabel& label) : TChildPeer(label), label_(label)
    {
        CreateChild(0, L"STATIC", Widen(label_.Caption()).c_str(), SS_LEFT | SS_NOPREFIX);
    }

    void Changed(TChange what) override
    {
        switch (what) {
        case TChange::Caption:
            SetWindowTextW(Handle(), Widen(label_.Caption()).c_str());
            Measure();
            break;
        case TChange::Font:
            ApplyFont();
            Measure();
            break;
        default:
            ChangedCommon(what);
            break;
        }
    }

    void ApplyDpi() override
    {
        ApplyFont();
        Measure();  // places the window too
    }

protected:
    // With AutoSize the window is as large as the text at the current DPI; the 96-dpi bounds
    // told back to the control are that size rounded up.
    void Place() override
    {
        if (!label_.AutoSize()) {
            TChildPeer::Place();
            return;
        }
        const TRect& r = label_.BoundsRect();
        const UINT dpi = Dpi();
        SetWindowPos(Handle(), nullptr, Scale(r.Left, dpi), Scale(r.Top, dpi), measured_.cx, measured_.cy,
            SWP_NOZORDER | SWP_NOACTIVATE);
    }

private:
    void Measure()
    {
        measured_ = MeasureText(Handle(), Font(), Widen(label_.Caption()));
        const UINT dpi = Dpi();
        label_.TextMeasured(Unscale(measured_.cx, dpi), Unscale(measured_.cy, dpi));
        Place();
        InvalidateRect(Handle(), nullptr, TRUE);
    }

    TLabel& label_;
    SIZE measured_ {0, 0};
};

class TStaticTextPeer final : public TControlPeer, public TChildPeer {
public:
    explicit TStaticTextPeer(TStaticText& text) : TChildPeer(text), text_(text)
    {
        CreateChild(0, L"STATIC", Widen(text_.Caption()).c_str(), SS_LEFTNOWORDWRAP | SS_NOPREFIX);
        ApplyBorder();
    }

    void Changed(TChange what) override
    {
        if (ChangedCommon(what))
            return;
        if (what == TChange::Caption)
            SetWindowTextW(Handle(), Widen(text_.Caption()).c_str());
        else if (what == TChange::Appearance)
            ApplyBorder();
    }

private:
    void ApplyBorder()
    {
        LONG_PTR style = GetWindowLongPtrW(Handle(), GWL_STYLE) & ~static_cast<LONG_PTR>(WS_BORDER);
        LONG_PTR exStyle =
            GetWindowLongPtrW(Handle(), GWL_EXSTYLE) & ~static_cast<LONG_PTR>(WS_EX_STATICEDGE);
        if (text_.BorderStyle() == sbsSingle)
            style |= WS_BORDER;
        else if (text_.BorderStyle() == sbsSunken)
            exStyle |= WS_EX_STATICEDGE;
        SetWindowLongPtrW(Handle(), GWL_STYLE, style);
        SetWindowLongPtrW(Handle(), GWL_EXSTYLE, exStyle);
        SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
            SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }

    TStaticText& text_;
};

}  // namespace

std::unique_ptr<TControlPeer> CreatePeer(TLabel& label)
{
    return std::make_unique<TLabelPeer>(label);
}

std::unique_ptr<TControlPeer> CreatePeer(TStaticText& text)
{
    return std::make_unique<TStaticTextPeer>(text);
}
