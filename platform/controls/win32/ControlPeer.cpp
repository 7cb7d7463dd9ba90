/*
 * Keeps a process-wide map from each control to its window peer, filled by the constructor and
 * emptied by the destructor, so that forms find a control's window by the control. A peer's window
 * is created under its form's window, or under the stand-alone parent when the control has no
 * form, and is then placed and given a font at the form's DPI. Derived peers call CreateChild in
 * their constructor and pass each change first to ChangedCommon, which handles bounds, font and
 * accessible name and returns false for anything else. A hidden static label kept just before the
 * window in z-order carries the accessible name.
 */
#include "platform/controls/win32/ControlPeer.h"

#include <unordered_map>

#include "platform/controls/TForm.h"
#include "platform/controls/win32/Dpi.h"
#include "platform/controls/win32/FormPeer.h"
#include "platform/controls/win32/StandAloneParent.h"

namespace {

std::unordered_map<const TControl*, TWin32ControlPeer*>& Peers()
{
    static std::unordered_map<const TControl*, TWin32ControlPeer*> peers;
    return peers;
}

TWin32FormPeer* FormPeerOf(const TControl& control)
{
    // Null when the control has no parent or its form has no peer; the control then stands alone.
    return control.Parent() != nullptr ? TWin32FormPeer::Of(*control.Parent()) : nullptr;
}

}  // namespace

TWin32ControlPeer* TWin32ControlPeer::Of(const TControl& control)
{
    const auto found = Peers().find(&control);
    return found != Peers().end() ? found->second : nullptr;
}

TWin32ControlPeer::TWin32ControlPeer(const TControl& control) : control_(control), form_(FormPeerOf(control))
{
    Peers()[&control_] = this;
}

TWin32ControlPeer::~TWin32ControlPeer()
{
    Peers().erase(&control_);
    DestroyChild();  // before the font it uses
}

void TWin32ControlPeer::DestroyChild()
{
    if (form_ != nullptr)
        form_->Detach(this);
    form_ = nullptr;
    DestroyHandle();
}

void TWin32ControlPeer::FormGone()
{
    SetParent(Handle(), StandAloneParent());
    nameLabel_.Reparent(StandAloneParent());
    form_ = nullptr;
}

UINT TWin32ControlPeer::Dpi() const
{
    return form_ != nullptr ? form_->Dpi() : SystemDpi();
}

bool TWin32ControlPeer::CreateChild(DWORD exStyle, const wchar_t* className, const wchar_t* text, DWORD style)
{
    // Ids count up from 100 across every peer in the process, also past a failed creation.
    static int nextId = 100;
    const HWND parent = form_ != nullptr ? form_->Handle() : StandAloneParent();
    if (!Create(exStyle, className, text, style | WS_CHILD | WS_VISIBLE, parent, nextId++))
        return false;
    if (form_ != nullptr)
        form_->Attach(this);
    ApplyDpi();
    ApplyAccessibleName();
    return true;
}

void TWin32ControlPeer::ApplyDpi()
{
    ApplyFont();
    Place();
}

void TWin32ControlPeer::Place()
{
    const TRect& r = control_.BoundsRect();
    const UINT dpi = Dpi();
    // A control 80 units wide at 144 dpi becomes MulDiv(80, 144, 96) = 120 pixels.
    SetWindowPos(Handle(), nullptr, Scale(r.Left, dpi), Scale(r.Top, dpi), Scale(r.Width, dpi),
        Scale(r.Height, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWin32ControlPeer::ApplyFont()
{
    TFontHandle font = MakeFont(control_.Font(), Dpi());
    SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
    // The window takes the new font before the old one is replaced in font_.
    font_ = std::move(font);
}

HBRUSH TWin32ControlPeer::OnCtlColor(HDC dc)
{
    SetTextColor(dc, ColorRef(control_.Font().Color));
    // Without a form only the text colour is set, and no brush is returned.
    if (form_ == nullptr)
        return nullptr;
    SetBkColor(dc, form_->BackgroundColor());
    return form_->Background();
}

bool TWin32ControlPeer::ChangedCommon(TChange what)
{
    switch (what) {
    case TChange::Bounds:
        Place();
        return true;
    case TChange::Font:
        ApplyFont();
        return true;
    case TChange::AccessibleName:
        ApplyAccessibleName();
        return true;
    default:
        return false;
    }
}

HWND TWin32ControlPeer::PlaceAfter(HWND after)
{
    if (nameLabel_.Handle() != nullptr) {
        SetWindowPos(nameLabel_.Handle(), after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        // The label precedes the window, and the next control follows the window itself.
        after = nameLabel_.Handle();
    }
    SetWindowPos(Handle(), after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return Handle();
}

void TWin32ControlPeer::ApplyAccessibleName()
{
    if (Handle() == nullptr)
        return;
    const std::wstring name = Widen(control_.AccessibleName());
    if (WindowTextIsFree())
        SetWindowTextW(Handle(), name.c_str());
    // A null parent makes Show destroy the label, so an empty name leaves no label.
    if (name.empty()) {
        nameLabel_.Show(nullptr, name);
        return;
    }
    nameLabel_.Show(GetParent(Handle()), name);
    // Just before the window, whatever stood before it so far.
    const HWND before = GetWindow(Handle(), GW_HWNDPREV);
    if (before != nameLabel_.Handle())
        SetWindowPos(nameLabel_.Handle(), before != nullptr ? before : HWND_TOP, 0, 0, 0, 0,
            SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TWin32ControlPeer::TNameLabel::Show(HWND parent, const std::wstring& text)
{
    if (parent == nullptr) {
        DestroyHandle();
        return;
    }
    if (Handle() == nullptr)
        Create(0, L"STATIC", text.c_str(), WS_CHILD | SS_LEFT | SS_NOPREFIX, parent);
    else
        SetWindowTextW(Handle(), text.c_str());
}

void TWin32ControlPeer::TNameLabel::Reparent(HWND parent) const
{
    if (Handle() != nullptr)
        SetParent(Handle(), parent);
}
