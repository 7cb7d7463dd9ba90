// The modal warning box: a dialog of our own, since the system's message box answers its
// close box as it answers OK: here OK, Enter and Escape answer mrOk and the close box
// mrCancel. Its loop is the dialog manager's, in which the thread's other messages (timer
// ticks, the deferred repaint) go on being dispatched.

#include <windows.h>

#include <algorithm>
#include <vector>

#include "platform/controls/Dialogs.h"
#include "platform/controls/HandlerDispatch.h"
#include "platform/controls/TForm.h"
#include "platform/controls/win32/Dpi.h"
#include "platform/controls/win32/FormPeer.h"
#include "platform/controls/win32/Gdi.h"

namespace {

constexpr int kTextId = 100;

// A CR, an LF or a CR LF starts a new line: the static control breaks at CR LF.
std::wstring ShownText(const std::string& text)
{
    std::wstring shown;
    bool afterCr = false;
    for (wchar_t c : Widen(text)) {
        if (c == L'\r' || (c == L'\n' && !afterCr))
            shown += L"\r\n";
        else if (c != L'\n')
            shown += c;
        afterCr = c == L'\r';
    }
    return shown;
}

// A dialog template without controls (they are made in pixels once the font is known).
std::vector<WORD> EmptyTemplate(const wchar_t* title)
{
    std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD), 0);
    auto* dlg = reinterpret_cast<DLGTEMPLATE*>(words.data());
    dlg->style = DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    dlg->cx = 100;
    dlg->cy = 40;
    words.push_back(0);  // no menu
    words.push_back(0);  // the dialog class
    for (const wchar_t* p = title; *p != L'\0'; ++p)
        words.push_back(static_cast<WORD>(*p));
    words.push_back(0);
    words.push_back(8);  // point size
    for (const wchar_t* p = L"MS Shell Dlg"; *p != L'\0'; ++p)
        words.push_back(static_cast<WORD>(*p));
    words.push_back(0);
    if (words.size() % 2 != 0)
        words.push_back(0);  // DWORD alignment
    return words;
}

struct TWarning {
    std::wstring text;
    TIconHandle icon;  // the box's own, drawn at its size; it outlives the box's window
};

// The system's warning icon drawn for the size, not a shared copy at whatever size the
// process loaded first. LoadIconWithScaleDown is comctl32 v6's (the one the manifest binds,
// loaded already), found by name: the import library has no entry for it.
HICON WarningIcon(int size, TIconHandle& owned)
{
    using LoadFn = HRESULT(WINAPI*)(HINSTANCE, PCWSTR, int, int, HICON*);
    static const auto loadWithScaleDown = reinterpret_cast<LoadFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"comctl32.dll"), "LoadIconWithScaleDown")));
    HICON icon = nullptr;
    if (loadWithScaleDown != nullptr &&
        SUCCEEDED(loadWithScaleDown(nullptr, IDI_WARNING, size, size, &icon)) && icon != nullptr) {
        owned.reset(icon);
        return icon;
    }
    return static_cast<HICON>(LoadImageW(nullptr, IDI_WARNING, IMAGE_ICON, size, size, LR_SHARED));
}

void LayOut(HWND dlg, TWarning& warning)
{
    const UINT dpi = DpiOfWindow(dlg);
    const int margin = Scale(12, dpi);
    const int gap = Scale(10, dpi);
    const int iconSize = SystemMetricForDpi(SM_CXICON, dpi);
    const int buttonWidth = Scale(75, dpi);
    const int buttonHeight = Scale(23, dpi);
    auto font = reinterpret_cast<HFONT>(SendMessageW(dlg, WM_GETFONT, 0, 0));

    HDC dc = GetDC(dlg);
    HGDIOBJ old = SelectObject(dc, font);
    RECT textRect {0, 0, Scale(400, dpi), 0};
    DrawTextW(dc, warning.text.c_str(), static_cast<int>(warning.text.size()), &textRect,
        DT_CALCRECT | DT_NOPREFIX | DT_WORDBREAK | DT_EXPANDTABS);
    SelectObject(dc, old);
    ReleaseDC(dlg, dc);

    const int textWidth = textRect.right;
    const int textHeight = std::max<int>(textRect.bottom, iconSize);
    const int clientWidth = std::max(margin + iconSize + gap + textWidth + margin, buttonWidth + 2 * margin);
    const int clientHeight = margin + textHeight + gap + buttonHeight + margin;

    HWND icon = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_ICON, margin, margin, iconSize,
        iconSize, dlg, nullptr, ModuleInstance(), nullptr);
    SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(WarningIcon(iconSize, warning.icon)), 0);

    HWND text =
        CreateWindowExW(0, L"STATIC", warning.text.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX,
            margin + iconSize + gap, margin + (textHeight - textRect.bottom) / 2, textWidth, textRect.bottom,
            dlg, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kTextId)), ModuleInstance(), nullptr);
    SendMessageW(text, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

    HWND ok = CreateWindowExW(0, L"BUTTON", L"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
        (clientWidth - buttonWidth) / 2, margin + textHeight + gap, buttonWidth, buttonHeight, dlg,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDOK)), ModuleInstance(), nullptr);
    SendMessageW(ok, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

    const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(dlg, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrW(dlg, GWL_EXSTYLE));
    const RECT frame = WindowRectForClient(RECT {0, 0, clientWidth, clientHeight}, style, exStyle, dpi);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    // Centred over the owner when it is shown, else on the screen.
    RECT over {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    HWND owner = GetWindow(dlg, GW_OWNER);
    if (owner != nullptr && IsWindowVisible(owner))
        GetWindowRect(owner, &over);
    SetWindowPos(dlg, nullptr, over.left + (over.right - over.left - width) / 2,
        over.top + (over.bottom - over.top - height) / 2, width, height, SWP_NOZORDER);
    SetFocus(ok);
}

INT_PTR CALLBACK WarningProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG:
        // Nothing unwinds through the dialog manager: a box that cannot be laid out answers
        // as its close box does.
        try {
            LayOut(dlg, *reinterpret_cast<TWarning*>(lp));
        } catch (...) {
            ReportCurrentError();
            EndDialog(dlg, mrCancel);
            return FALSE;
        }
        MessageBeep(MB_ICONWARNING);
        return FALSE;  // the focus is set
    case WM_COMMAND:
        // OK and Enter come as IDOK, Escape as IDCANCEL: both answer OK.
        if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) {
            EndDialog(dlg, mrOk);
            return TRUE;
        }
        return FALSE;
    case WM_CLOSE:
        // The close box (and Alt+F4), which the dialog manager would turn into IDCANCEL.
        EndDialog(dlg, mrCancel);
        return TRUE;
    default:
        return FALSE;
    }
}

class TWin32WarningBox final : public TMessageBox {
public:
    explicit TWin32WarningBox(TForm& owner) : owner_(owner) { }

    TModalResult ShowWarning(const std::string& text) override
    {
        TWarning warning {ShownText(text), nullptr};
        const std::vector<WORD> dialog = EmptyTemplate(L"Warning");
        const TWin32FormPeer* ownerWnd = TWin32FormPeer::Of(owner_);
        const INT_PTR answer =
            DialogBoxIndirectParamW(ModuleInstance(), reinterpret_cast<const DLGTEMPLATE*>(dialog.data()),
                ownerWnd != nullptr ? ownerWnd->Handle() : nullptr, WarningProc,
                reinterpret_cast<LPARAM>(&warning));
        return answer == mrOk ? mrOk : mrCancel;
    }

private:
    TForm& owner_;
};

}  // namespace

std::unique_ptr<TMessageBox> CreateWarningBox(TForm& owner)
{
    return std::make_unique<TWin32WarningBox>(owner);
}
