#pragma once

#include <windows.h>

#include <stdexcept>
#include <string>

// The window that CreateWindowExW made. When it made none, raises the system's error code as
// an error: without its windows the program could only run a message loop that nothing ends.
inline HWND CheckCreated(HWND window)
{
    if (!window)
        throw std::runtime_error("Cannot create a window (error " + std::to_string(GetLastError()) + ")");
    return window;
}
