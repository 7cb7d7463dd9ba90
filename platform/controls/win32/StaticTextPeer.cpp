// The static text on the system's STATIC control, with the border its control asks for.

#include "platform/controls/TStaticText.h"
#include "platform/controls/win32/ControlPeer.h"

namespace {

// Keeps a reference to its control, so the control must outlive this peer.
class TWin32StaticTextPeer final : public TControlPeer, public TWin32ControlPeer {
public:
    explicit TWin32StaticTextPeer(TStaticText& text) : TWin32ControlPeer(text), text_(text)
    {
        // The caption stays on one line and shows '&' as written.
        CreateChild(0, L"STATIC", Widen(text_.Caption()).c_str(), SS_LEFTNOWORDWRAP | SS_NOPREFIX);
        // CreateChild is given no border bits, so the control's border is applied once the window
        // exists.
        ApplyBorder();
    }

    void Changed(TChange what) override
    {
        if (ChangedCommon(what))
            return;
        // Only Caption and Appearance are handled here; every other change is left to
        // ChangedCommon.
        if (what == TChange::Caption)
            SetWindowTextW(Handle(), Widen(text_.Caption()).c_str());
        else if (what == TChange::Appearance)
            ApplyBorder();
    }

private:
    void ApplyBorder()
    {
        // Both border bits are cleared first, so that a switch from single to sunken, or to none,
        // leaves no earlier border behind.
        LONG_PTR style = GetWindowLongPtrW(Handle(), GWL_STYLE) & ~static_cast<LONG_PTR>(WS_BORDER);
        LONG_PTR exStyle =
            GetWindowLongPtrW(Handle(), GWL_EXSTYLE) & ~static_cast<LONG_PTR>(WS_EX_STATICEDGE);
        // Any other border style leaves both bits clear.
        if (text_.BorderStyle() == sbsSingle)
            style |= WS_BORDER;
        else if (text_.BorderStyle() == sbsSunken)
            exStyle |= WS_EX_STATICEDGE;
        SetWindowLongPtrW(Handle(), GWL_STYLE, style);
        SetWindowLongPtrW(Handle(), GWL_EXSTYLE, exStyle);
        // Changed style bits alone do not redraw the frame; SWP_FRAMECHANGED makes the window
        // recompute its border.
        SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
            SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }

    TStaticText& text_;
};

}  // namespace

std::unique_ptr<TControlPeer> CreatePeer(TStaticText& text)
{
    return std::make_unique<TWin32StaticTextPeer>(text);
}
