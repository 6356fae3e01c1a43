// Loaded into the program under test by a window hook, to change the user's short-date
// pattern from inside that process as the Control Panel changes it. Wine keeps each
// process's own copy of the regional settings and never refreshes it from a change that
// another process makes; a change made in the process itself is seen there on Windows and
// Wine alike.

#include <windows.h>

extern "C" __declspec(dllexport) LRESULT CALLBACK ChangeShortDateHook(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && sent->message == RegisterWindowMessageW(L"NtpClockTest.ChangeShortDate"))
        SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, L"yyyy-MM-dd");
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
