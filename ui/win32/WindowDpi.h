#pragma once

#include <windows.h>

// The resolution a window is drawn at, and the frame that its style puts around a client
// area there. Windows 10 knows a resolution for each window (per monitor); older Windows
// one for the whole screen. The newer functions are looked up when first needed, so that
// the program still starts on Windows 2000.

// The window's pixels per inch: its monitor's where Windows keeps one per window, the
// screen's otherwise.
int WindowPixelsPerInch(HWND window);

// How much wider and taller than its client area a window of this style is at
// pixelsPerInch: the frame, the caption bar and the menu it has none of.
SIZE FrameExtra(DWORD style, DWORD extendedStyle, int pixelsPerInch);

// The work area (the screen less the taskbar) of a monitor.
RECT WorkAreaOf(HMONITOR monitor);
