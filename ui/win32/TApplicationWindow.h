#pragma once

#include <windows.h>

#include <string>

// The application's own window: never seen (it has no size), it bears the application's
// title and so names the program's taskbar entry, and it owns the main window, which
// therefore has no entry of its own. Minimised, it hides the main window, and restored, it
// shows it again; the rest of what the taskbar asks of it goes to the main window.
class TApplicationWindow {
public:
    TApplicationWindow(HINSTANCE instance, const std::string& title);
    ~TApplicationWindow();
    TApplicationWindow(const TApplicationWindow&) = delete;
    TApplicationWindow& operator=(const TApplicationWindow&) = delete;

    HWND Handle() const { return FHandle; }
    // Shows the taskbar entry for the main window, which it then speaks for.
    void ShowFor(HWND mainWindow);

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND FHandle = nullptr;
};
