// Loaded into the program under test by a window hook, to do inside its process what
// Windows 10 does when a per-monitor aware window moves to a monitor of another
// resolution (Wine sends none of it): ask the window the size it will take there
// (WM_GETDPISCALEDSIZE), then tell it the new resolution with the suggested bounds
// (WM_DPICHANGED). Both messages carry pointers, which only a message sent inside the
// process can hand over. Two other messages make the program's own calls see what a
// machine with a second monitor, or without fonts, answers: Wine on one X screen has one
// monitor, and a font always.

#include <windows.h>

#include <cstring>

namespace {

constexpr UINT GetDpiScaledSizeMessage = 0x02E4;
constexpr UINT DpiChangedMessage = 0x02E0;

bool Is(const CWPSTRUCT& sent, const wchar_t* name)
{
    return sent.message == RegisterWindowMessageW(name);
}

// wParam: the new resolution (low word) and the old one (high word); lParam: the top left
// corner of the suggested bounds, each a signed 16-bit screen coordinate.
void ChangeDpi(HWND window, WPARAM wParam, LPARAM lParam)
{
    const WORD pixelsPerInch = LOWORD(wParam);
    const WORD previous = HIWORD(wParam);
    RECT bounds{};
    GetWindowRect(window, &bounds);
    // Windows offers the window's size scaled by the change, and takes what the window
    // answers instead.
    SIZE size{MulDiv(bounds.right - bounds.left, pixelsPerInch, previous),
              MulDiv(bounds.bottom - bounds.top, pixelsPerInch, previous)};
    const bool answered = SendMessageW(window, GetDpiScaledSizeMessage, pixelsPerInch, reinterpret_cast<LPARAM>(&size));
    // What the window answered, for the driver to read.
    SetPropW(window, L"NtpClockTest.Answered", reinterpret_cast<HANDLE>(static_cast<INT_PTR>(answered)));
    SetPropW(window, L"NtpClockTest.AnsweredWidth", reinterpret_cast<HANDLE>(static_cast<INT_PTR>(size.cx)));
    SetPropW(window, L"NtpClockTest.AnsweredHeight", reinterpret_cast<HANDLE>(static_cast<INT_PTR>(size.cy)));
    const POINT topLeft{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    // A maximised window is offered the maximised frame, here on the monitor it is on.
    RECT suggested{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy};
    if (IsZoomed(window))
        suggested = bounds;
    SendMessageW(window, DpiChangedMessage, MAKEWPARAM(pixelsPerInch, pixelsPerInch),
                 reinterpret_cast<LPARAM>(&suggested));
}

template <typename TFunction> FARPROC AsProc(TFunction function)
{
    return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(function));
}

// Points the program's import of a function at a replacement; returns the function it
// imported, or null when it imports none of that name.
FARPROC Replace(const char* library, const char* name, FARPROC replacement)
{
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* dll = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); dll->Name;
         ++dll) {
        if (_stricmp(reinterpret_cast<const char*>(base + dll->Name), library) != 0)
            continue;
        const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + dll->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + dll->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), name) != 0)
                continue;
            DWORD protection = 0;
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &protection);
            const auto imported = reinterpret_cast<FARPROC>(slots->u1.Function);
            slots->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, protection, &protection);
            return imported;
        }
    }
    return nullptr;
}

// The replacements stay in the program after the driver unhooks: this library with them.
void StayLoaded()
{
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<LPCWSTR>(&StayLoaded), &self);
}

// A second monitor of 1440 by 900 pixels, right of the first, with no taskbar.
const HMONITOR SecondMonitor = reinterpret_cast<HMONITOR>(static_cast<INT_PTR>(0x5EC0));
RECT SecondBounds{};
decltype(&MonitorFromRect) RealMonitorFromRect = nullptr;
decltype(&GetMonitorInfoW) RealGetMonitorInfoW = nullptr;

LONG OverlapArea(const RECT& a, const RECT& b)
{
    RECT overlap{};
    if (!IntersectRect(&overlap, &a, &b))
        return 0;
    return (overlap.right - overlap.left) * (overlap.bottom - overlap.top);
}

// As Windows chooses: the monitor with the most of the rectangle, or failing any, the
// nearest (the first monitor reaches up to the second's left edge).
HMONITOR WINAPI TwoMonitorsFromRect(LPCRECT rect, DWORD flags)
{
    const HMONITOR first = RealMonitorFromRect(rect, MONITOR_DEFAULTTONEAREST);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    RealGetMonitorInfoW(first, &info);
    const LONG onFirst = OverlapArea(*rect, info.rcMonitor);
    const LONG onSecond = OverlapArea(*rect, SecondBounds);
    if (onFirst == 0 && onSecond == 0) {
        if (flags == MONITOR_DEFAULTTONULL)
            return nullptr;
        return rect->left >= SecondBounds.left ? SecondMonitor : first;
    }
    return onSecond > onFirst ? SecondMonitor : first;
}

HMONITOR WINAPI TwoMonitorsFromWindow(HWND window, DWORD flags)
{
    RECT bounds{};
    GetWindowRect(window, &bounds);
    return TwoMonitorsFromRect(&bounds, flags);
}

BOOL WINAPI GetTwoMonitorsInfoW(HMONITOR monitor, LPMONITORINFO info)
{
    if (monitor != SecondMonitor)
        return RealGetMonitorInfoW(monitor, info);
    info->rcMonitor = SecondBounds;
    info->rcWork = SecondBounds;
    info->dwFlags = 0;
    return TRUE;
}

void AddSecondMonitor()
{
    StayLoaded();
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &info);
    SecondBounds = {info.rcMonitor.right, 0, info.rcMonitor.right + 1440, 900};
    RealMonitorFromRect = &MonitorFromRect;
    RealGetMonitorInfoW = &GetMonitorInfoW;
    Replace("user32.dll", "MonitorFromRect", AsProc(&TwoMonitorsFromRect));
    Replace("user32.dll", "MonitorFromWindow", AsProc(&TwoMonitorsFromWindow));
    Replace("user32.dll", "GetMonitorInfoW", AsProc(&GetTwoMonitorsInfoW));
}

HFONT WINAPI NoFont(int, int, int, int, int, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, LPCWSTR)
{
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
}

} // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK ChangeDpiHook(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION) {
        if (Is(*sent, L"NtpClockTest.ChangeDpi")) {
            ChangeDpi(sent->hwnd, sent->wParam, sent->lParam);
        } else if (Is(*sent, L"NtpClockTest.AddSecondMonitor")) {
            AddSecondMonitor();
        } else if (Is(*sent, L"NtpClockTest.FailFonts")) {
            StayLoaded();
            Replace("gdi32.dll", "CreateFontW", AsProc(&NoFont));
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
