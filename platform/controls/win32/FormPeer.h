#pragma once
// The form's window and the base of every control's window on it. The form knows its DPI and
// its children, so that a change of DPI (the window moved to another screen) lays out and
// re-fonts them all.

#include <vector>

#include "platform/controls/Peers.h"
#include "platform/controls/TControl.h"
#include "platform/controls/TForm.h"
#include "platform/controls/win32/Gdi.h"
#include "platform/controls/win32/Wnd.h"

class TChildPeer;

class TWin32FormPeer final : public TFormPeer, public TWnd {
public:
    explicit TWin32FormPeer(TForm& form);
    ~TWin32FormPeer() override;

    void Changed(TChange what) override;
    void Show() override;

    UINT Dpi() const { return dpi_; }
    void Attach(TChildPeer* child);
    void Detach(TChildPeer* child);
    // The brush and colour of the window's background (the children's too).
    HBRUSH Background() const { return background_; }
    COLORREF BackgroundColor() const { return ColorRef(form_.Color()); }

protected:
    bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) override;

private:
    void ApplySize();
    void ApplyIcon();
    void ApplyTabOrder();
    void DpiChanged(UINT dpi, const RECT* suggested);

    TForm& form_;
    UINT dpi_;
    std::vector<TChildPeer*> children_;
    HBRUSH background_ = nullptr;
    TBrushHandle ownBackground_;
    TIconHandle bigIcon_;
    TIconHandle smallIcon_;
    HWND lastFocus_ = nullptr;
    bool shown_ = false;
};

// The form peer of a control's parent; null for a control that stands alone.
TWin32FormPeer* FormPeerOf(const TControl& control);
// Whether windows are to stay hidden (TApplication::Initialize(TDisplay::Offscreen)).
void SetOffscreen(bool offscreen);
bool Offscreen();

// The base of a control's window: placed at its control's bounds, in its control's font, both
// scaled to the form's DPI.
class TChildPeer : public TWnd {
public:
    ~TChildPeer() override;
    const TControl& Control() const { return control_; }
    UINT Dpi() const;
    // Places the window and sets its font anew at the current DPI.
    virtual void ApplyDpi();
    HBRUSH OnCtlColor(HDC dc) override;
    // The form's window goes first: the control's window stays, standing alone.
    void FormGone();

protected:
    explicit TChildPeer(const TControl& control);
    // Creates the window as a child of the form (or of a hidden window for a control alone).
    bool CreateChild(DWORD exStyle, const wchar_t* className, const wchar_t* text, DWORD style);
    virtual void Place();
    void ApplyFont();
    HFONT Font() const { return font_.get(); }
    // The common part of Changed: bounds and font.
    bool ChangedCommon(TChange what);

private:
    const TControl& control_;
    TWin32FormPeer* form_;
    TFontHandle font_;
};
