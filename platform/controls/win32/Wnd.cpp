/*
 * Binds a C++ object to a window through two links: a window property that finds the object from
 * its handle, and a comctl32 subclass whose reference data routes each message to OnMessage.
 * Create sets both links, Detach removes both, and WM_NCDESTROY detaches, so an object never keeps
 * a destroyed handle. Parents call Reflect to hand commands, notifications and colour requests
 * back to the child's object. ANSI and UTF-16 conversion and class registration helpers complete
 * the file.
 */
#include "platform/controls/win32/Wnd.h"

#include <commctrl.h>

#include <algorithm>

#include "platform/controls/HandlerDispatch.h"

namespace {

// The same id is passed to RemoveWindowSubclass in Detach, so the two calls must agree.
constexpr UINT_PTR kSubclassId = 1;
// The owner of a window, for the parent's reflection (GetWindowSubclass has no export by name).
constexpr wchar_t kOwnerProperty[] = L"PortulonWnd";

}  // namespace

TWnd::~TWnd()
{
    DestroyHandle();
}

void TWnd::DestroyHandle()
{
    if (hwnd_ != nullptr) {
        const HWND hwnd = hwnd_;
        // Detaching before DestroyWindow sends the destruction's own messages to the default
        // procedure rather than to this object.
        Detach();
        DestroyWindow(hwnd);
    }
}

TWnd* TWnd::FromHandle(HWND hwnd)
{
    // A null handle, or a window Create did not make, gives null.
    return hwnd != nullptr ? static_cast<TWnd*>(GetPropW(hwnd, kOwnerProperty)) : nullptr;
}

bool TWnd::Create(
    DWORD exStyle, const wchar_t* className, const wchar_t* text, DWORD style, HWND parent, int id)
{
    // Only child windows take an id, passed in the menu argument; top-level windows get none.
    const auto menu = (style & WS_CHILD) != 0 ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)) : nullptr;
    // Made at 0,0 with no size; the caller places it later.
    hwnd_ =
        CreateWindowExW(exStyle, className, text, style, 0, 0, 0, 0, parent, menu, ModuleInstance(), nullptr);
    if (hwnd_ == nullptr)
        return false;
    // Both links are set after creation, so the messages sent during CreateWindowExW never reach
    // OnMessage.
    SetPropW(hwnd_, kOwnerProperty, this);
    SetWindowSubclass(hwnd_, SubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
    return true;
}

void TWnd::Detach()
{
    if (hwnd_ != nullptr) {
        RemovePropW(hwnd_, kOwnerProperty);
        RemoveWindowSubclass(hwnd_, SubclassProc, kSubclassId);
    }
    // hwnd_ is cleared in any case, so a second call does nothing.
    hwnd_ = nullptr;
}

LRESULT TWnd::DefaultProc(UINT msg, WPARAM wp, LPARAM lp) const
{
    // Passes the message on to the next procedure in the subclass chain, in the end the class's
    // own.
    return DefSubclassProc(hwnd_, msg, wp, lp);
}

bool TWnd::Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result)
{
    switch (msg) {
    case WM_COMMAND:
        // lParam is the sending control; menu and accelerator commands carry none, FromHandle
        // gives null and the message is left to the default.
        if (TWnd* child = FromHandle(reinterpret_cast<HWND>(lp))) {
            // The high word of wParam is the notification code, such as EN_CHANGE.
            child->OnCommand(HIWORD(wp));
            *result = 0;
            return true;
        }
        return false;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lp);
        TWnd* child = FromHandle(header->hwndFrom);
        return child != nullptr && child->OnNotify(header, result);
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
        if (TWnd* child = FromHandle(reinterpret_cast<HWND>(lp))) {
            // A child that returns no brush keeps the system's colours.
            if (HBRUSH brush = child->OnCtlColor(reinterpret_cast<HDC>(wp))) {
                *result = reinterpret_cast<LRESULT>(brush);
                return true;
            }
        }
        return false;
    default:
        return false;
    }
}

LRESULT CALLBACK TWnd::SubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR refData)
{
    auto* self = reinterpret_cast<TWnd*>(refData);
    if (msg == WM_NCDESTROY) {
        // Destroyed from outside (its parent went first): the owner keeps no dead handle.
        self->Detach();
        return DefSubclassProc(hwnd, msg, wp, lp);
    }
    // No exception unwinds through the system's code: it is reported as a handler's error
    // is, and the message counts as handled.
    try {
        LRESULT result = 0;
        if (self->OnMessage(msg, wp, lp, &result))
            return result;
    } catch (...) {
        if (msg == WM_PAINT)
            ValidateRect(hwnd, nullptr);  // or the unpainted window asks again at once
        ReportCurrentError();
        return 0;
    }
    return DefSubclassProc(hwnd, msg, wp, lp);
}

std::wstring Widen(std::string_view text)
{
    if (text.empty())
        return {};
    // The first call measures the converted length and the second fills the buffer; a failed
    // measure gives 0 and an empty result.
    const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

std::string Narrow(std::wstring_view text)
{
    if (text.empty())
        return {};
    const int length = WideCharToMultiByte(
        CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(
        CP_ACP, 0, text.data(), static_cast<int>(text.size()), narrow.data(), length, nullptr, nullptr);
    return narrow;
}

void WidenInto(std::string_view text, wchar_t* buffer, int capacity)
{
    if (buffer == nullptr || capacity <= 0)
        return;
    int written = 0;
    if (!text.empty()) {
        // The ANSI code page maps each byte to one UTF-16 unit; a text longer than the buffer
        // is cut to fit.
        const int length = static_cast<int>(std::min<size_t>(text.size(), static_cast<size_t>(capacity - 1)));
        // capacity - 1 keeps room for the terminator: capacity 5 with "abcdefg" converts "abcd"
        // and writes the null at index 4.
        written = MultiByteToWideChar(CP_ACP, 0, text.data(), length, buffer, capacity - 1);
    }
    // A failed conversion returns 0, leaving an empty string.
    buffer[written] = L'\0';
}

HINSTANCE ModuleInstance()
{
    return GetModuleHandleW(nullptr);
}

const wchar_t* RegisterOwnClass(const wchar_t* name, HBRUSH background, UINT style)
{
    WNDCLASSEXW known {};
    known.cbSize = sizeof known;
    // A class already registered is reused, so the background and style of later calls have no
    // effect.
    if (GetClassInfoExW(ModuleInstance(), name, &known))
        return name;
    WNDCLASSEXW wc {};
    wc.cbSize = sizeof wc;
    wc.style = style;
    // The class procedure is the default one; a window's behaviour comes from the subclass Create
    // installs.
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = ModuleInstance();
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    RegisterClassExW(&wc);
    return name;
}
