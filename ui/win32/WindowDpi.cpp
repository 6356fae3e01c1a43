#include "WindowDpi.h"

namespace {

using TGetDpiForWindow = UINT(WINAPI*)(HWND);
using TAdjustWindowRectExForDpi = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);

// A function of user32.dll that this Windows may lack, or null. user32.dll is loaded
// already: the program imports from it.
template <typename TFunction> TFunction User32Function(const char* name)
{
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    if (!user32)
        return nullptr;
    return reinterpret_cast<TFunction>(reinterpret_cast<void (*)()>(GetProcAddress(user32, name)));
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
    // Without the per-window function the system metrics are the screen's, which is the
    // only resolution such a Windows knows.
    const BOOL adjusted = adjustForDpi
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
