// The label on the system's STATIC control. It measures its text in its font and tells the
// size back to its control (AutoSize).

#include "platform/controls/TLabel.h"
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

class TWin32LabelPeer final : public TControlPeer, public TWin32ControlPeer {
public:
    explicit TWin32LabelPeer(TLabel& label) : TWin32ControlPeer(label), label_(label)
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
            TWin32ControlPeer::Place();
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

}  // namespace

std::unique_ptr<TControlPeer> CreatePeer(TLabel& label)
{
    return std::make_unique<TWin32LabelPeer>(label);
}
