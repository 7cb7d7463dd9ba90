#pragma once
// The form's window. The form knows its DPI and its children's peers, so that a change of DPI
// (the window moved to another screen) lays out and re-fonts them all, and a change of the
// system's colours reaches every control.

#include <vector>

#include "platform/controls/Peers.h"
#include "platform/controls/TForm.h"
#include "platform/controls/win32/Gdi.h"
#include "platform/controls/win32/Wnd.h"

class TWin32ControlPeer;

class TWin32FormPeer final : public TFormPeer, public TWnd {
public:
    explicit TWin32FormPeer(TForm& form);
    ~TWin32FormPeer() override;

    // The peer of the form, or null (a form of another toolkit has none).
    static TWin32FormPeer* Of(const TForm& form);
    // Whether the window is a form's: the dialog manager's keys run for it.
    static bool IsFormWindow(HWND hwnd);

    void Changed(TChange what) override;
    void Show() override;

    UINT Dpi() const { return dpi_; }
    void Attach(TWin32ControlPeer* child);
    // The child goes: the form forgets it, whether its window has gone already or not.
    void Detach(TWin32ControlPeer* child);
    // The brush and colour of the window's background (the children's too), read from the
    // system when asked, so that they follow a change of the system's colours.
    HBRUSH Background() const { return background_; }
    COLORREF BackgroundColor() const { return ColorRef(form_.Color()); }

protected:
    bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) override;

private:
    // The window's frame for the layout's client size at the DPI.
    SIZE FrameSize(UINT dpi) const;
    // Sizes the window for its DPI (at `at` on the screen, when given, in the same move).
    void ApplySize(const POINT* at = nullptr);
    void ApplyIcon();
    void ApplyTabOrder();
    void DpiChanged(UINT dpi, const RECT* suggested);
    void ColorsChanged(UINT msg, WPARAM wp, LPARAM lp);
    // The child whose window is `hwnd` or holds it; null for none.
    TWin32ControlPeer* ChildHolding(HWND hwnd) const;

    TForm& form_;
    UINT dpi_;
    std::vector<TWin32ControlPeer*> children_;
    HBRUSH background_ = nullptr;
    TBrushHandle ownBackground_;
    TIconHandle bigIcon_;
    TIconHandle smallIcon_;
    // The control whose window had the focus when the form was last deactivated: a peer, not
    // a window, so that it holds while the control's window is made anew and goes with it.
    TWin32ControlPeer* lastFocus_ = nullptr;
    bool shown_ = false;
    // The DPI changed while the window was minimised: its client area is made exact again
    // when it is restored.
    bool sizeWhenRestored_ = false;
};

// Whether windows are to stay hidden (TApplication::Initialize(TDisplay::Offscreen)).
void SetOffscreen(bool offscreen);
bool Offscreen();
