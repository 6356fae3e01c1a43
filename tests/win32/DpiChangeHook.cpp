// Loaded into the program under test by a window hook, to tell its window that it now
// lies on a monitor of another resolution, as Windows 8.1 and later tell a per-monitor
// aware window that the user moved. The message carries a pointer to the suggested
// window rectangle, which only a message sent inside the process can hand over.

#include <windows.h>

extern "C" __declspec(dllexport) LRESULT CALLBACK ChangeDpiHook(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && sent->message == RegisterWindowMessageW(L"NtpClockTest.ChangeDpi")) {
        // Windows suggests the window's place scaled to the new resolution; the program
        // takes the place and sizes the window itself.
        RECT suggested{};
        GetWindowRect(sent->hwnd, &suggested);
        const auto pixelsPerInch = static_cast<WORD>(sent->wParam);
        SendMessageW(sent->hwnd, 0x02E0 /* WM_DPICHANGED */, MAKEWPARAM(pixelsPerInch, pixelsPerInch),
                     reinterpret_cast<LPARAM>(&suggested));
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
