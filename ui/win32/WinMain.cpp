// The Windows program: the application window, Form1, and the message loop until Form1
// closes.

#include "AppTitle.h"
#include "SystemDll.h"
#include "TApplicationWindow.h"
#include "TForm1.h"
#include "Utf16.h"

#include <windows.h>

#include <commctrl.h>

#include <exception>

namespace {

std::string ProgramPath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return ToUtf8(path);
        }
        path.resize(path.size() * 2);
    }
}

// The dialog manager presses a focused push button on Enter whatever the modifier keys;
// only a plain Enter should.
bool IsEnterWithModifier(const MSG& message)
{
    return message.message == WM_KEYDOWN && message.wParam == VK_RETURN &&
           (GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0);
}

// The application window and Form1, and the message loop until Form1 closes.
int Run(HINSTANCE instance, const std::string& title, int showCommand)
{
    TApplicationWindow application(instance, title);
    TForm1 form1(instance, application.Handle(), title);
    application.ShowFor(form1.Handle());
    form1.Show(showCommand);

    // Tab, Shift+Tab and Enter on a focused button work as in a dialog box.
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (!IsEnterWithModifier(message) && IsDialogMessageW(form1.Handle(), &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand)
{
    // Before any DLL is looked for by name: the working folder may be any, Downloads too.
    LeaveWorkingFolderOutOfDllSearch();
    // Themed controls come from version 6 of the common controls, which the manifest asks for.
    const INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    const std::string title = ApplicationTitle(ProgramPath());
    // Windows that cannot be made end the program in the standard error box.
    try {
        return Run(instance, title, showCommand);
    } catch (const std::exception& error) {
        // A Form1 that failed after its creation began has ended the message loop on its
        // way out; that request would close the box before anyone saw it.
        MSG quit;
        PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        MessageBoxW(nullptr, ToUtf16(ErrorBoxText(error.what())).c_str(), ToUtf16(title).c_str(), MB_ICONERROR | MB_OK);
        return 1;
    }
}
