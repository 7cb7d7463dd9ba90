// The application object on the system's message loop: the dialog manager's keyboard (Tab,
// Shift+Tab, Space, Enter) runs for the main window through IsDialogMessage.

#include <windows.h>

#include <commctrl.h>
#include <ole2.h>

#include <cstdio>
#include <cstdlib>

#include "platform/controls/TApplication.h"
#include "platform/controls/TForm.h"
#include "platform/controls/win32/Dpi.h"
#include "platform/controls/win32/FormPeer.h"

struct TApplication::Impl {
    // COM on the window's thread: the accessibility objects of the controls reach screen
    // readers through it (LresultFromObject marshals them).
    bool oleInitialized = false;
};

namespace {

// The keyboard of a form (Tab, Shift+Tab, Space, Enter) runs through the dialog manager.
void Dispatch(MSG& msg)
{
    HWND root = msg.hwnd != nullptr ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    if (root != nullptr && TWin32FormPeer::IsFormWindow(root) && IsDialogMessageW(root, &msg))
        return;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

}  // namespace

TApplication::TApplication() : impl_(std::make_unique<Impl>())
{
}

TApplication::~TApplication()
{
    if (impl_->oleInitialized)
        OleUninitialize();
}

void TApplication::Initialize(TDisplay display)
{
    EnablePerMonitorDpi();
    // S_FALSE (already set up on this thread) is a success that wants its own uninitialise
    // too; a thread in the multithreaded apartment refuses, and its COM serves as it is.
    if (!impl_->oleInitialized)
        impl_->oleInitialized = SUCCEEDED(OleInitialize(nullptr));
    // The list view, the standard controls, and the tooltips (the bar classes).
    const INITCOMMONCONTROLSEX controls {
        sizeof controls, ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
    if (!InitCommonControlsEx(&controls)) {
        std::fprintf(stderr, "portulon: the common controls could not be set up\n");
        std::exit(1);
    }
    SetOffscreen(display == TDisplay::Offscreen);
    if (display == TDisplay::Screen) {
        // Without a display (Wine with no X server) no top-level window can be made.
        HWND probe = CreateWindowExW(
            0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        if (probe == nullptr) {
            std::fprintf(stderr, "portulon: no display found (set DISPLAY, or run under xvfb-run)\n");
            std::exit(1);
        }
        DestroyWindow(probe);
    }
}

int TApplication::Run(TForm& mainForm)
{
    mainForm.Show();
    MSG msg;
    BOOL got;
    while ((got = GetMessageW(&msg, nullptr, 0, 0)) != 0) {
        if (got == -1)
            return 1;
        Dispatch(msg);
    }
    return static_cast<int>(msg.wParam);
}

void TApplication::ProcessMessages()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Left for the loop that is to end.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        Dispatch(msg);
    }
}
