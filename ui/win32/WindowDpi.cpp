#include "WindowDpi.h"

#include "SystemDll.h"

namespace {

using TGetDpiForWindow = UINT(WINAPI*)(HWND);
using TAdjustWindowRectExForDpi = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
using TGetThreadDpiAwarenessContext = DPI_AWARENESS_CONTEXT(WINAPI*)();
using TAreDpiAwarenessContextsEqual = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT, DPI_AWARENESS_CONTEXT);
using TGetDpiForMonitor = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);

// GetDpiForMonitor's MDT_EFFECTIVE_DPI: the resolution the user set for the monitor.
constexpr int EffectiveDpi = 0;

// A function of user32.dll that this Windows may lack, or null. user32.dll is loaded
// already: the program imports from it.
template <typename TFunction> TFunction User32Function(const char* name)
{
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    if (!user32)
        return nullptr;
    return reinterpret_cast<TFunction>(reinterpret_cast<void (*)()>(GetProcAddress(user32, name)));
}

// GetDpiForMonitor of shcore.dll (Windows 8.1 on), from the system folder, or null. The
// library stays loaded for the program's life, once looked up.
TGetDpiForMonitor ShcoreGetDpiForMonitor()
{
    const HMODULE shcore = LoadSystemDll(L"shcore.dll");
    if (!shcore)
        return nullptr;
    return reinterpret_cast<TGetDpiForMonitor>(
        reinterpret_cast<void (*)()>(GetProcAddress(shcore, "GetDpiForMonitor")));
}

// Whether Windows draws this thread's windows' frames at each window's own resolution: in
// the second per-monitor mode (Windows 10 1703 on). In the first (Windows 8.1 up to 10
// 1607, or where the second is not granted) it draws them at the system's resolution.
bool FrameFollowsWindowResolution()
{
    static const auto threadContext = User32Function<TGetThreadDpiAwarenessContext>("GetThreadDpiAwarenessContext");
    static const auto contextsEqual = User32Function<TAreDpiAwarenessContextsEqual>("AreDpiAwarenessContextsEqual");
    return threadContext && contextsEqual && contextsEqual(threadContext(), DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
}

} // namespace

int WindowPixelsPerInch(HWND window)
{
    static const auto getDpiForWindow = User32Function<TGetDpiForWindow>("GetDpiForWindow");
    if (getDpiForWindow) {
        const UINT dpi = getDpiForWindow(window);
        if (dpi > 0)
            return static_cast<int>(dpi);
    }
    // Windows 8.1 up to 10 1511 know the resolution of each monitor, not yet of a window.
    static const auto getDpiForMonitor = getDpiForWindow ? nullptr : ShcoreGetDpiForMonitor();
    if (getDpiForMonitor) {
        UINT dpiX = 0;
        UINT dpiY = 0;
        if (SUCCEEDED(
                getDpiForMonitor(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), EffectiveDpi, &dpiX, &dpiY)) &&
            dpiY > 0)
            return static_cast<int>(dpiY);
    }
    // Without the screen's device context there is nothing to measure: the layout's own
    // resolution is the one that keeps every control as designed.
    const HDC screen = GetDC(nullptr);
    if (!screen)
        return 96;
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

SIZE FrameExtra(DWORD style, DWORD extendedStyle, int pixelsPerInch)
{
    static const auto adjustForDpi = User32Function<TAdjustWindowRectExForDpi>("AdjustWindowRectExForDpi");
    RECT frame{0, 0, 0, 0};
    // Without the per-window function, or where Windows draws the frame at the system's
    // resolution, the system metrics give the frame.
    const BOOL adjusted = adjustForDpi && FrameFollowsWindowResolution()
                              ? adjustForDpi(&frame, style, FALSE, extendedStyle, static_cast<UINT>(pixelsPerInch))
                              : AdjustWindowRectEx(&frame, style, FALSE, extendedStyle);
    if (!adjusted)
        return {0, 0};
    return {frame.right - frame.left, frame.bottom - frame.top};
}

RECT WorkAreaOf(HMONITOR monitor)
{
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(monitor, &info))
        return info.rcWork;
    // No monitor answers only for a window gone already; the primary screen stands in.
    return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}
