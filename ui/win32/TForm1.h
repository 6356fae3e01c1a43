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

    // Form1 at one resolution: the fonts made for it and where every control goes there.
    struct TFormFit {
        int PixelsPerInch = 0;
        HFONT Font = nullptr;
        HFONT Label3Font = nullptr;
        // The height of "0" in Font, which the fitting scales by.
        int TextHeight = 0;
        TFittedLayout Fitted;
        // The fitted bounds with every label sized to its text, as Fit places them.
        std::array<TBounds, ControlCount> Extents;
    };

    // Destroys the window and the fonts: on the way out, or when making them failed.
    void Release();
    // Makes the fonts for pixelsPerInch and measures the controls in them. A font that
    // cannot be made is the window's current one (the stock GUI font before there is one),
    // so that the window stays usable.
    TFormFit MeasureAt(int pixelsPerInch) const;
    // Deletes the fonts of a fit that the window does not use.
    void DiscardFonts(const TFormFit& fit) const;
    void CreateControls(HINSTANCE instance);
    // Fits fonts, controls and client area to a screen of pixelsPerInch, the window's outer
    // top left corner wanted at topLeft.
    void Fit(int pixelsPerInch, POINT topLeft);
    // Gives the controls the fit's fonts and places; the window's size is the caller's.
    void ApplyFit(const TFormFit& fit);
    // The outer size the window takes at the fit's resolution on a monitor with workArea:
    // the fitting rule's, or the size the user gave it, scaled.
    SIZE OuterSize(const TFormFit& fit, const RECT& workArea) const;
    // Places the window as this program chose, which the user's sizing is told apart from.
    void PlaceWindow(const RECT& bounds);
    // Windows moved the window to a monitor of pixelsPerInch and suggests its new bounds.
    void ChangeResolution(int pixelsPerInch, const RECT& suggested);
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
    // The resolution the controls are fitted to; 0 until they are.
    int FPixelsPerInch = 0;
    // The outer size the program last gave the window, when not maximised or minimised.
    SIZE FSize{0, 0};
    // Set while the program itself moves or sizes the window.
    bool FPlacing = false;
    // Set while the user moves or sizes the window (between WM_ENTERSIZEMOVE and
    // WM_EXITSIZEMOVE).
    bool FMovingOrSizing = false;
    // The client size the user sized the window to, and the resolution then; empty while
    // the window has the fitted size.
    TClientSize FUserClient;
    int FUserPixelsPerInch = 0;
    std::array<HWND, ControlCount> FControls{};
    // Label2, which tells screen readers of each new status text.
    std::unique_ptr<TLiveRegion> FStatus;
    // The control that had the focus when the window last lost the activation; none before.
    HWND FFocus = nullptr;
    TRegionalSettings FSettings;
    // How far the client area is scrolled, in pixels.
    POINT FScrolled{0, 0};
};
