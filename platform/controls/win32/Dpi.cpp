#include "platform/controls/win32/Dpi.h"

namespace {

// The per-monitor functions exist from Windows 10 1607 on; looked up at run time so that the
// program still starts on a system without them.
template <typename F> F UserFunction(const char* name)
{
    return reinterpret_cast<F>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

// The per-monitor functions of Windows 8.1 live in shcore.dll, which the program does not
// import (Windows 7 has none). Loaded from the system folder only, at the first use of any
// of them.
HMODULE Shcore()
{
    static const HMODULE shcore = LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return shcore;
}

template <typename F> F ShcoreFunction(const char* name)
{
    const HMODULE shcore = Shcore();
    if (shcore == nullptr)
        return nullptr;
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(shcore, name)));
}

}  // namespace

UINT DpiOfWindow(HWND hwnd)
{
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    static const auto getDpiForWindow = UserFunction<GetDpiForWindowFn>("GetDpiForWindow");
    if (getDpiForWindow != nullptr && hwnd != nullptr) {
        const UINT dpi = getDpiForWindow(hwnd);
        if (dpi != 0)
            return dpi;
    }
    // Windows 8.1 and the first builds of 10: the DPI of the window's screen, not the
    // system's.
    if (const UINT dpi = MonitorDpiOfWindow(hwnd); dpi != 0)
        return dpi;
    return SystemDpi();
}

UINT MonitorDpiOfWindow(HWND hwnd)
{
    using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    static const auto getDpiForMonitor = ShcoreFunction<GetDpiForMonitorFn>("GetDpiForMonitor");
    if (getDpiForMonitor == nullptr || hwnd == nullptr)
        return 0;
    constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI
    UINT x = 0, y = 0;
    if (FAILED(getDpiForMonitor(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), kEffectiveDpi, &x, &y)))
        return 0;
    return y;
}

UINT SystemDpi()
{
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : kLayoutDpi;
}

void EnablePerMonitorDpi()
{
    using SetContextFn = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
    using SetAwarenessFn = HRESULT(WINAPI*)(int);
    static const TDpiAwarenessCalls calls {UserFunction<SetContextFn>("SetProcessDpiAwarenessContext"),
        ShcoreFunction<SetAwarenessFn>("SetProcessDpiAwareness"), SetProcessDPIAware};
    EnablePerMonitorDpi(calls);
}

void EnablePerMonitorDpi(const TDpiAwarenessCalls& calls)
{
    if (calls.setContext != nullptr) {
        calls.setContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
        return;
    }
    constexpr int kPerMonitorAware = 2;  // PROCESS_PER_MONITOR_DPI_AWARE, Windows 8.1
    if (calls.setAwareness != nullptr) {
        // E_ACCESSDENIED: the awareness was set already (by the manifest), and stays.
        const HRESULT result = calls.setAwareness(kPerMonitorAware);
        if (SUCCEEDED(result) || result == E_ACCESSDENIED)
            return;
    }
    calls.setAware();
}

RECT WindowRectForClient(RECT client, DWORD style, DWORD exStyle, UINT dpi)
{
    using AdjustFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    static const auto adjustForDpi = UserFunction<AdjustFn>("AdjustWindowRectExForDpi");
    if (adjustForDpi != nullptr)
        adjustForDpi(&client, style, FALSE, exStyle, dpi);
    else
        AdjustWindowRectEx(&client, style, FALSE, exStyle);
    return client;
}

int SystemMetricForDpi(int index, UINT dpi)
{
    using MetricFn = int(WINAPI*)(int, UINT);
    static const auto metricForDpi = UserFunction<MetricFn>("GetSystemMetricsForDpi");
    if (metricForDpi != nullptr)
        return metricForDpi(index, dpi);
    return MulDiv(GetSystemMetrics(index), static_cast<int>(dpi), static_cast<int>(SystemDpi()));
}
