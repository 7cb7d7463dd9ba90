#pragma once
// The base of every control's peer: the control's window, placed at its control's bounds, in
// its control's font, both scaled to the form's DPI, and named for a screen reader.

#include "platform/controls/TControl.h"
#include "platform/controls/win32/Gdi.h"
#include "platform/controls/win32/Wnd.h"

class TWin32FormPeer;

class TWin32ControlPeer : public TWnd {
public:
    ~TWin32ControlPeer() override;

    // The peer of the control, or null (a control without a window).
    static TWin32ControlPeer* Of(const TControl& control);

    const TControl& Control() const { return control_; }
    UINT Dpi() const;
    // Places the window and sets its font anew at the current DPI.
    virtual void ApplyDpi();
    HBRUSH OnCtlColor(HDC dc) override;
    // The form's window goes first: the control's window stays, standing alone.
    void FormGone();
    // Puts the window (and its name label) in z-order after `after`, which is the dialog
    // manager's tab order; returns the window, for the next one to follow.
    HWND PlaceAfter(HWND after);

protected:
    explicit TWin32ControlPeer(const TControl& control);
    // Creates the window as a child of the form (or of a hidden window for a control alone).
    bool CreateChild(DWORD exStyle, const wchar_t* className, const wchar_t* text, DWORD style);
    // Leaves the form, then destroys the window: the form keeps nothing of a window that has
    // gone. A peer whose window must go before its own members calls it in its destructor.
    void DestroyChild();
    virtual void Place();
    void ApplyFont();
    HFONT Font() const { return font_.get(); }
    // The common part of Changed: bounds, font and accessible name.
    bool ChangedCommon(TChange what);
    // Whether the window's text is shown nowhere (a list box's, a list view's), so that it can
    // hold the accessible name too; an edit's window text is its content.
    virtual bool WindowTextIsFree() const { return false; }

private:
    // A static control just before the window in z-order, hidden, holding the control's
    // accessible name: the label by which Active Accessibility names a control whose window
    // text does not (an edit, a list box, a list view).
    class TNameLabel final : public TWnd {
    public:
        void Show(HWND parent, const std::wstring& text);
        void Reparent(HWND parent) const;
    };
    void ApplyAccessibleName();

    const TControl& control_;
    TWin32FormPeer* form_;
    TFontHandle font_;
    TNameLabel nameLabel_;
};
