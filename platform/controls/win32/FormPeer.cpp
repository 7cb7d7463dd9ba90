#include "platform/controls/win32/FormPeer.h"

#include <algorithm>

#include "platform/controls/win32/Dpi.h"

namespace {

constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD kFormExStyle = WS_EX_CONTROLPARENT;

bool offscreen = false;

// The parent of controls that stand alone (tests): a window that is never shown, and reflects
// its children's notifications as a form does.
class TStandAloneParent final : public TWnd {
public:
    TStandAloneParent() { Create(0, RegisterOwnClass(L"PortulonStandAlone"), L"", WS_OVERLAPPED, nullptr); }

protected:
    bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) override
    {
        return Reflect(msg, wp, lp, result);
    }
};

HWND StandAloneParent()
{
    static TStandAloneParent parent;
    return parent.Handle();
}

}  // namespace

void SetOffscreen(bool value)
{
    offscreen = value;
}

bool Offscreen()
{
    return offscreen;
}

std::unique_ptr<TFormPeer> CreatePeer(TForm& form)
{
    return std::make_unique<TWin32FormPeer>(form);
}

TWin32FormPeer::TWin32FormPeer(TForm& form) : form_(form), dpi_(SystemDpi())
{
    Create(kFormExStyle, RegisterOwnClass(L"PortulonForm"), L"", kFormStyle, nullptr);
    dpi_ = DpiOfWindow(Handle());
    background_ = ColorBrush(form_.Color(), ownBackground_);
}

TWin32FormPeer::~TWin32FormPeer()
{
    // Controls that outlive the form stand alone, their windows kept; then the window goes
    // before the brush and icons it uses.
    for (TChildPeer* child : std::vector<TChildPeer*>(children_))
        child->FormGone();
    DestroyHandle();
}

void TWin32FormPeer::Changed(TChange what)
{
    switch (what) {
    case TChange::Caption:
        SetWindowTextW(Handle(), Widen(form_.Caption()).c_str());
        break;
    case TChange::Bounds:
        ApplySize();
        break;
    case TChange::Appearance:
        background_ = ColorBrush(form_.Color(), ownBackground_);
        ApplyIcon();
        InvalidateRect(Handle(), nullptr, TRUE);
        break;
    case TChange::TabOrder:
        ApplyTabOrder();
        break;
    default:
        break;
    }
}

void TWin32FormPeer::Show()
{
    if (Offscreen())
        return;
    if (!shown_) {
        // Centred on the screen when first shown.
        RECT frame;
        GetWindowRect(Handle(), &frame);
        const int width = frame.right - frame.left;
        const int height = frame.bottom - frame.top;
        const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
        const int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
        SetWindowPos(Handle(), nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        shown_ = true;
    }
    ShowWindow(Handle(), SW_SHOW);
    UpdateWindow(Handle());
    const std::vector<TControl*> tabOrder = form_.TabOrderList();
    if (!tabOrder.empty()) {
        if (auto* first = dynamic_cast<TWnd*>(tabOrder.front()->Peer()))
            SetFocus(first->Handle());
    }
}

void TWin32FormPeer::Attach(TChildPeer* child)
{
    if (std::find(children_.begin(), children_.end(), child) == children_.end())
        children_.push_back(child);
}

void TWin32FormPeer::Detach(TChildPeer* child)
{
    std::erase(children_, child);
    if (lastFocus_ == child->Handle())
        lastFocus_ = nullptr;
}

void TWin32FormPeer::ApplySize()
{
    const int width = Scale(form_.ClientWidth(), dpi_);
    const int height = Scale(form_.ClientHeight(), dpi_);
    const RECT frame = WindowRectForClient(RECT {0, 0, width, height}, kFormStyle, kFormExStyle, dpi_);
    SetWindowPos(Handle(), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Where the frame the system draws differs from the computed one (its metrics at another
    // DPI than the window's), the client area is made exact by the difference.
    RECT client;
    GetClientRect(Handle(), &client);
    if (client.right != width || client.bottom != height) {
        RECT now;
        GetWindowRect(Handle(), &now);
        SetWindowPos(Handle(), nullptr, 0, 0, now.right - now.left + width - client.right,
            now.bottom - now.top + height - client.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void TWin32FormPeer::ApplyIcon()
{
    // The window takes the new icons before the old ones are destroyed.
    TIconHandle newBig = LoadIconPicture(form_.Icon(), SystemMetricForDpi(SM_CXICON, dpi_));
    TIconHandle newSmall = LoadIconPicture(form_.Icon(), SystemMetricForDpi(SM_CXSMICON, dpi_));
    SendMessageW(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(newBig.get()));
    SendMessageW(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(newSmall.get()));
    bigIcon_ = std::move(newBig);
    smallIcon_ = std::move(newSmall);
}

void TWin32FormPeer::ApplyTabOrder()
{
    // Tab walks the children that have WS_TABSTOP in z-order: the tab order becomes both.
    for (TControl* control : form_.Controls()) {
        if (auto* wnd = dynamic_cast<TWnd*>(control->Peer()))
            SetWindowLongPtrW(
                wnd->Handle(), GWL_STYLE, GetWindowLongPtrW(wnd->Handle(), GWL_STYLE) & ~WS_TABSTOP);
    }
    HWND after = HWND_TOP;
    for (TControl* control : form_.TabOrderList()) {
        auto* wnd = dynamic_cast<TWnd*>(control->Peer());
        if (wnd == nullptr)
            continue;
        SetWindowLongPtrW(wnd->Handle(), GWL_STYLE, GetWindowLongPtrW(wnd->Handle(), GWL_STYLE) | WS_TABSTOP);
        SetWindowPos(wnd->Handle(), after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        after = wnd->Handle();
    }
}

void TWin32FormPeer::DpiChanged(UINT dpi, const RECT* suggested)
{
    dpi_ = dpi;
    // The system's suggestion keeps the window where the user dropped it; the size is ours.
    if (suggested != nullptr)
        SetWindowPos(Handle(), nullptr, suggested->left, suggested->top, 0, 0,
            SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ApplySize();
    ApplyIcon();
    for (TChildPeer* child : children_)
        child->ApplyDpi();
    InvalidateRect(Handle(), nullptr, TRUE);
}

bool TWin32FormPeer::OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result)
{
    if (Reflect(msg, wp, lp, result))
        return true;
    switch (msg) {
    case WM_ERASEBKGND: {
        RECT rect;
        GetClientRect(Handle(), &rect);
        FillRect(reinterpret_cast<HDC>(wp), &rect, background_);
        *result = 1;
        return true;
    }
    case WM_COMMAND:
        // Enter on a focused push button comes as the dialog manager's IDOK.
        if (LOWORD(wp) == IDOK && lp == 0) {
            HWND focus = GetFocus();
            if (focus != nullptr && IsChild(Handle(), focus) &&
                (SendMessageW(focus, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0)
                SendMessageW(focus, BM_CLICK, 0, 0);
        }
        *result = 0;
        return true;
    case WM_ACTIVATE:
        // Keyboard focus leaves with the window and comes back to the control that had it.
        if (LOWORD(wp) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus != nullptr && IsChild(Handle(), focus))
                lastFocus_ = focus;
        } else if (lastFocus_ != nullptr && IsWindow(lastFocus_)) {
            SetFocus(lastFocus_);
            *result = 0;
            return true;
        }
        return false;
    case WM_DPICHANGED:
        DpiChanged(HIWORD(wp), reinterpret_cast<const RECT*>(lp));
        *result = 0;
        return true;
    case WM_CLOSE:
        // Closing the main window ends the message loop; the window itself lives on with its
        // form, which the program destroys after the loop.
        ShowWindow(Handle(), SW_HIDE);
        PostQuitMessage(0);
        *result = 0;
        return true;
    default:
        return false;
    }
}

TWin32FormPeer* FormPeerOf(const TControl& control)
{
    if (control.Parent() == nullptr)
        return nullptr;
    return dynamic_cast<TWin32FormPeer*>(control.Parent()->Peer());
}

TChildPeer::TChildPeer(const TControl& control) : control_(control), form_(FormPeerOf(control))
{
}

TChildPeer::~TChildPeer()
{
    if (form_ != nullptr)
        form_->Detach(this);
    DestroyHandle();  // before the font it uses
}

void TChildPeer::FormGone()
{
    SetParent(Handle(), StandAloneParent());
    form_ = nullptr;
}

UINT TChildPeer::Dpi() const
{
    return form_ != nullptr ? form_->Dpi() : SystemDpi();
}

bool TChildPeer::CreateChild(DWORD exStyle, const wchar_t* className, const wchar_t* text, DWORD style)
{
    static int nextId = 100;
    const HWND parent = form_ != nullptr ? form_->Handle() : StandAloneParent();
    if (!Create(exStyle, className, text, style | WS_CHILD | WS_VISIBLE, parent, nextId++))
        return false;
    if (form_ != nullptr)
        form_->Attach(this);
    ApplyDpi();
    return true;
}

void TChildPeer::ApplyDpi()
{
    ApplyFont();
    Place();
}

void TChildPeer::Place()
{
    const TRect& r = control_.BoundsRect();
    const UINT dpi = Dpi();
    SetWindowPos(Handle(), nullptr, Scale(r.Left, dpi), Scale(r.Top, dpi), Scale(r.Width, dpi),
        Scale(r.Height, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
}

void TChildPeer::ApplyFont()
{
    TFontHandle font = MakeFont(control_.Font(), Dpi());
    SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
    font_ = std::move(font);
}

HBRUSH TChildPeer::OnCtlColor(HDC dc)
{
    SetTextColor(dc, ColorRef(control_.Font().Color));
    if (form_ == nullptr)
        return nullptr;
    SetBkColor(dc, form_->BackgroundColor());
    return form_->Background();
}

bool TChildPeer::ChangedCommon(TChange what)
{
    switch (what) {
    case TChange::Bounds:
        Place();
        return true;
    case TChange::Font:
        ApplyFont();
        return true;
    default:
        return false;
    }
}
