#pragma once

#include "Layout.h"
#include "LiveRegion.h"
#include "RegionalSettings.h"

#include <windows.h>

#include <array>
#include <memory>
#include <string>

// Form1 on Win32 controls: the window built from the stored layout, fitted to the screen,
// with the Get-time command behind Button1. Owned by the application window, which names
// the taskbar entry.
class TForm1 {
public:
    TForm1(HINSTANCE instance, HWND applicationWindow, std::string applicationTitle);
    ~TForm1();
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    HWND Handle() const { return FHandle; }

    // Shows the window as the program's start-up request asks: maximised, minimised to the
    // taskbar entry without activation, or otherwise at its stored place and size.
    void Show(int showCommand);

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // Destroys the window and the fonts: on the way out, or when making them failed.
    void Release();
    void CreateFonts(int pixelsPerInch);
    void CreateControls(HINSTANCE instance);
    // Fits fonts, controls and client area to a screen of pixelsPerInch, the window's outer
    // top left corner wanted at topLeft.
    void Fit(int pixelsPerInch, POINT topLeft);
    void FitClientArea(int pixelsPerInch, POINT topLeft);
    // The controls' bounds as they are now, unscrolled, in the order of the layout.
    std::array<TBounds, ControlCount> ControlExtents() const;
    void FitLabelToText(std::size_t label);
    void SaveFocus();
    void Command(WORD id, WORD notification);
    void Button1Click();
    void ShowError(const std::string& message);
    void ReadRegionalSettings();
    void UpdateScrollBars();
    void Scroll(int bar, WORD request);

    HWND FHandle = nullptr;
    std::string FApplicationTitle;
    TFittedLayout FFitted;
    // The height of "0" in the form's font, which the fitting scales by.
    int FTextHeight = 0;
    HFONT FFont = nullptr;
    HFONT FLabel3Font = nullptr;
    std::array<HWND, ControlCount> FControls{};
    // Label2, which tells screen readers of each new status text.
    std::unique_ptr<TLiveRegion> FStatus;
    // The control that had the focus when the window last lost the activation; none before.
    HWND FFocus = nullptr;
    TRegionalSettings FSettings;
    // How far the client area is scrolled, in pixels.
    POINT FScrolled{0, 0};
};
