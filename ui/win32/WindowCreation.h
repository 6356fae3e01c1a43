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

// The class that RegisterClassExW registered. Without it no window of the class can be made:
// raises the system's error code as an error, as CheckCreated does.
inline ATOM CheckRegistered(ATOM windowClass)
{
    if (!windowClass)
        throw std::runtime_error("Cannot register a window class (error " + std::to_string(GetLastError()) + ")");
    return windowClass;
}
