#include "TApplicationWindow.h"

#include "Utf16.h"
#include "WindowCreation.h"

namespace {

constexpr wchar_t WindowClassName[] = L"TApplication";

// The main window that the application window speaks for, kept in its window data.
HWND MainWindowOf(HWND window)
{
    return reinterpret_cast<HWND>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// Makes the main window the active one, or the error box when one is open over it.
void ActivateMainWindow(HWND mainWindow)
{
    const HWND popup = GetLastActivePopup(mainWindow);
    if (IsWindowVisible(popup) && IsWindowEnabled(popup))
        SetActiveWindow(popup);
}

} // namespace

TApplicationWindow::TApplicationWindow(HINSTANCE instance, const std::string& title)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &WindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, L"MAINICON");
    windowClass.lpszClassName = WindowClassName;
    CheckRegistered(RegisterClassExW(&windowClass));

    const int centreX = GetSystemMetrics(SM_CXSCREEN) / 2;
    const int centreY = GetSystemMetrics(SM_CYSCREEN) / 2;
    FHandle = CheckCreated(CreateWindowExW(0, WindowClassName, ToUtf16(title).c_str(),
                                           WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                                           centreX, centreY, 0, 0, nullptr, nullptr, instance, nullptr));
}

TApplicationWindow::~TApplicationWindow()
{
    DestroyWindow(FHandle);
}

void TApplicationWindow::ShowFor(HWND mainWindow)
{
    SetWindowLongPtrW(FHandle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(mainWindow));
    ShowWindow(FHandle, SW_SHOWNOACTIVATE);
}

LRESULT CALLBACK TApplicationWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const HWND mainWindow = MainWindowOf(window);
    if (!mainWindow)
        return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    case WM_ACTIVATE:
        // Activated through the taskbar: the window the user works in takes over.
        if (LOWORD(wParam) != WA_INACTIVE)
            ActivateMainWindow(mainWindow);
        return 0;
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_MINIMIZE:
            // The main window folds into the taskbar entry: minimised on its own, an owned
            // window would lie on the desktop as an icon that the entry never brings back.
            ShowOwnedPopups(mainWindow, FALSE);
            ShowWindow(mainWindow, SW_HIDE);
            return DefWindowProcW(window, message, wParam, lParam);
        case SC_RESTORE:
            if (IsIconic(window)) {
                // Shown without activation first, so that an error box open over the main
                // window is still the one last active and takes the activation back.
                DefWindowProcW(window, message, wParam, lParam);
                ShowWindow(mainWindow, SW_SHOWNA);
                ShowOwnedPopups(mainWindow, TRUE);
                ActivateMainWindow(mainWindow);
                return 0;
            }
            break;
        default:
            break;
        }
        // Maximise, restore and close from the taskbar entry.
        return SendMessageW(mainWindow, WM_SYSCOMMAND, wParam, lParam);
    case WM_CLOSE:
        PostMessageW(mainWindow, WM_CLOSE, 0, 0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}
