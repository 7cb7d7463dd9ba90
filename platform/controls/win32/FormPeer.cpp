#include "platform/controls/win32/FormPeer.h"

#include <algorithm>
#include <unordered_map>

#include "platform/controls/TControl.h"
#include "platform/controls/win32/ControlPeer.h"
#include "platform/controls/win32/Dpi.h"

namespace {

constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD kFormExStyle = WS_EX_CONTROLPARENT;

bool offscreen = false;

std::unordered_map<const TForm*, TWin32FormPeer*>& Forms()
{
    static std::unordered_map<const TForm*, TWin32FormPeer*> forms;
    return forms;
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

TWin32FormPeer* TWin32FormPeer::Of(const TForm& form)
{
    const auto found = Forms().find(&form);
    return found != Forms().end() ? found->second : nullptr;
}

bool TWin32FormPeer::IsFormWindow(HWND hwnd)
{
    return std::any_of(
        Forms().begin(), Forms().end(), [hwnd](const auto& entry) { return entry.second->Handle() == hwnd; });
}

TWin32FormPeer::TWin32FormPeer(TForm& form) : form_(form), dpi_(SystemDpi())
{
    Forms()[&form_] = this;
    Create(kFormExStyle, RegisterOwnClass(L"PortulonForm"), L"", kFormStyle, nullptr);
    dpi_ = DpiOfWindow(Handle());
    background_ = ColorBrush(form_.Color(), ownBackground_);
}

TWin32FormPeer::~TWin32FormPeer()
{
    // Controls that outlive the form stand alone, their windows kept; then the window goes
    // before the brush and icons it uses.
    for (TWin32ControlPeer* child : std::vector<TWin32ControlPeer*>(children_))
        child->FormGone();
    DestroyHandle();
    Forms().erase(&form_);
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
        if (const TWin32ControlPeer* first = TWin32ControlPeer::Of(*tabOrder.front()))
            SetFocus(first->Handle());
    }
}

void TWin32FormPeer::Attach(TWin32ControlPeer* child)
{
    if (std::find(children_.begin(), children_.end(), child) == children_.end())
        children_.push_back(child);
}

void TWin32FormPeer::Detach(TWin32ControlPeer* child)
{
    std::erase(children_, child);
    if (lastFocus_ == child)
        lastFocus_ = nullptr;
}

TWin32ControlPeer* TWin32FormPeer::ChildHolding(HWND hwnd) const
{
    const auto found =
        std::find_if(children_.begin(), children_.end(), [hwnd](const TWin32ControlPeer* child) {
            return child->Handle() != nullptr && (child->Handle() == hwnd || IsChild(child->Handle(), hwnd));
        });
    return found != children_.end() ? *found : nullptr;
}

SIZE TWin32FormPeer::FrameSize(UINT dpi) const
{
    const RECT frame =
        WindowRectForClient(RECT {0, 0, Scale(form_.ClientWidth(), dpi), Scale(form_.ClientHeight(), dpi)},
            kFormStyle, kFormExStyle, dpi);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

void TWin32FormPeer::ApplySize(const POINT* at)
{
    const SIZE frame = FrameSize(dpi_);
    if (IsIconic(Handle())) {
        // A minimised window keeps the size it is to have when restored in its placement; its
        // client area is made exact once it is restored.
        WINDOWPLACEMENT placement {};
        placement.length = sizeof placement;
        if (GetWindowPlacement(Handle(), &placement)) {
            RECT& normal = placement.rcNormalPosition;
            normal.right = normal.left + frame.cx;
            normal.bottom = normal.top + frame.cy;
            placement.showCmd = SW_SHOWMINNOACTIVE;
            SetWindowPlacement(Handle(), &placement);
        }
        sizeWhenRestored_ = true;
        return;
    }
    // Where and how large in one move: a window moved first and sized after could come to
    // stand mostly on another screen in between, and change DPI again.
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    if (at == nullptr)
        flags |= SWP_NOMOVE;
    SetWindowPos(
        Handle(), nullptr, at != nullptr ? at->x : 0, at != nullptr ? at->y : 0, frame.cx, frame.cy, flags);
    // Where the frame the system draws differs from the computed one (its metrics at another
    // DPI than the window's), the client area is made exact by the difference.
    const int width = Scale(form_.ClientWidth(), dpi_);
    const int height = Scale(form_.ClientHeight(), dpi_);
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
    for (const TWin32ControlPeer* child : children_)
        SetWindowLongPtrW(
            child->Handle(), GWL_STYLE, GetWindowLongPtrW(child->Handle(), GWL_STYLE) & ~WS_TABSTOP);
    HWND after = HWND_TOP;
    for (TControl* control : form_.TabOrderList()) {
        TWin32ControlPeer* child = TWin32ControlPeer::Of(*control);
        if (child == nullptr)
            continue;
        SetWindowLongPtrW(
            child->Handle(), GWL_STYLE, GetWindowLongPtrW(child->Handle(), GWL_STYLE) | WS_TABSTOP);
        after = child->PlaceAfter(after);
    }
}

void TWin32FormPeer::DpiChanged(UINT dpi, const RECT* suggested)
{
    dpi_ = dpi;
    // The system's suggestion keeps the window where the user dropped it; the size is ours
    // (the size the window answered WM_GETDPISCALEDSIZE with, where the system asks).
    if (suggested != nullptr) {
        const POINT at {suggested->left, suggested->top};
        ApplySize(&at);
    } else {
        ApplySize();
    }
    ApplyIcon();
    for (TWin32ControlPeer* child : children_)
        child->ApplyDpi();
    InvalidateRect(Handle(), nullptr, TRUE);
}

void TWin32FormPeer::ColorsChanged(UINT msg, WPARAM wp, LPARAM lp)
{
    // Only top-level windows hear of new system colours: the common controls among the
    // children take them when told. Everything then paints again in the new colours.
    background_ = ColorBrush(form_.Color(), ownBackground_);
    if (msg == WM_SYSCOLORCHANGE) {
        for (const TWin32ControlPeer* child : children_)
            SendMessageW(child->Handle(), msg, wp, lp);
    }
    RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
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
            const HWND focus = GetFocus();
            if (focus != nullptr && IsChild(Handle(), focus))
                lastFocus_ = ChildHolding(focus);
        } else if (lastFocus_ != nullptr && lastFocus_->Handle() != nullptr) {
            SetFocus(lastFocus_->Handle());
            *result = 0;
            return true;
        }
        return false;
    case WM_GETDPISCALEDSIZE: {
        // The frame at the new DPI, before the system suggests a rectangle for it (Windows 10
        // 1703 on): the suggestion then has the window's own size, and leaves it on the screen
        // that the size was chosen for.
        *reinterpret_cast<SIZE*>(lp) = FrameSize(static_cast<UINT>(wp));
        *result = TRUE;
        return true;
    }
    case WM_DPICHANGED:
        DpiChanged(HIWORD(wp), reinterpret_cast<const RECT*>(lp));
        *result = 0;
        return true;
    case WM_SIZE:
        if (wp == SIZE_RESTORED && sizeWhenRestored_) {
            sizeWhenRestored_ = false;
            ApplySize();
        }
        return false;
    case WM_SYSCOLORCHANGE:
    case WM_THEMECHANGED:
        ColorsChanged(msg, wp, lp);
        return false;
    case WM_SETTINGCHANGE:
        if (wp == SPI_SETHIGHCONTRAST)
            ColorsChanged(msg, wp, lp);
        return false;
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
