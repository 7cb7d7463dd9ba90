#pragma once
// Pixels per inch of a window's screen, and the layout's 96-dpi units scaled to it.

#include <windows.h>

constexpr UINT kLayoutDpi = 96;

// The window's DPI where the system tells it per window (Windows 10 1607 on), else the
// screen's.
UINT DpiOfWindow(HWND hwnd);
// The DPI of the screen that holds most of the window (Windows 8.1 on); 0 where the system
// cannot tell.
UINT MonitorDpiOfWindow(HWND hwnd);
// The DPI of the screen a new window opens on.
UINT SystemDpi();
// Makes the process per-monitor DPI aware (v2) where the manifest has not done so already.
void EnablePerMonitorDpi();
// The calls it makes, newest first, each nullptr where the system has none (the last is
// always there): for tests.
struct TDpiAwarenessCalls {
    BOOL(WINAPI* setContext)(DPI_AWARENESS_CONTEXT);  // SetProcessDpiAwarenessContext, Windows 10
    HRESULT(WINAPI* setAwareness)(int);  // SetProcessDpiAwareness, Windows 8.1
    BOOL(WINAPI* setAware)();  // SetProcessDPIAware: system-wide DPI only
};
void EnablePerMonitorDpi(const TDpiAwarenessCalls& calls);
// The frame size of a window whose client area is `client`, at the DPI.
RECT WindowRectForClient(RECT client, DWORD style, DWORD exStyle, UINT dpi);
int SystemMetricForDpi(int index, UINT dpi);

inline int Scale(int value, UINT dpi)
{
    return MulDiv(value, static_cast<int>(dpi), static_cast<int>(kLayoutDpi));
}
// Back from pixels to 96-dpi units, rounded up so that the scaled size covers the pixels.
inline int Unscale(int pixels, UINT dpi)
{
    return (pixels * static_cast<int>(kLayoutDpi) + static_cast<int>(dpi) - 1) / static_cast<int>(dpi);
}
