#pragma once

#include <array>
#include <cstddef>
#include <string>

// Form1 as it was designed at 96 pixels per inch, and the rule that fits it to a screen.
// Both front-ends build their window from this data; nothing here knows a toolkit.

// Pixels. Left and Top are relative to the screen for the form and to the form's client
// area for a control.
struct TBounds {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;

    int Right() const { return Left + Width; }
    int Bottom() const { return Top + Height; }
    bool operator==(const TBounds&) const = default;
};

// Height follows the Windows sign convention: negative is the character height in pixels
// (the em box without internal leading), which is what both toolkits' pixel sizes mean.
struct TLayoutFont {
    std::string Family;
    int Height = 0;
    bool Bold = false;

    bool operator==(const TLayoutFont&) const = default;
};

enum class TControlClass { Label, Edit, Button };

// Indices into TFormLayout::Controls, in the order of the stored layout.
enum TControlIndex : std::size_t { Label1, Label2, Label3, Edit1, Button1, ControlCount };

// The one alignment the form uses besides absolute placement.
enum class TAlign { None, Top };

struct TControlLayout {
    std::string Name;
    TControlClass Class = TControlClass::Label;
    TBounds Bounds;
    // A label's caption, an edit box's initial text or a button's caption (UTF-8).
    std::string Text;
    // Position in the tab order, or NoTabStop for controls that never take the focus.
    int TabOrder = -1;
    TAlign Align = TAlign::None;
    // Only a control with its own font sets this; the others use the form's font.
    bool OwnFont = false;
    TLayoutFont Font;
    // The control that a label names for screen readers; ControlCount for none.
    TControlIndex FocusControl = ControlCount;
};

inline constexpr int NoTabStop = -1;

struct TFormLayout {
    std::string Name;
    std::string Caption;
    // Position on the screen and outer size (frame included); never scaled.
    TBounds Bounds;
    // The client area that the outer size gives with the designer's frame (4 pixels each
    // side, 19 more for the caption bar): where a toolkit can set only the client size.
    int ClientWidth = 0;
    int ClientHeight = 0;
    TLayoutFont Font;
    // The height of "0" in Font on the designer's screen; the fitting rule compares with it.
    int TextHeight = 0;
    std::array<TControlLayout, ControlCount> Controls;
};

// The stored layout of Form1.
const TFormLayout& Form1Layout();

// The result of fitting: the form's font and every control's bounds and font height for
// this screen. Bounds and OwnFontHeight of a control are in the order of the layout.
struct TFittedLayout {
    int FormFontHeight = 0;
    std::array<TBounds, ControlCount> Bounds;
    // The fitted height of a control's own font; 0 for controls that use the form's font.
    std::array<int, ControlCount> OwnFontHeight{};
};

// value * numerator / denominator rounded to the nearest integer, halves away from zero
// (as Windows' MulDiv does, so both front-ends fit alike). The product is taken in 64 bits
// and a result beyond int saturates. denominator must not be zero.
int MulDivRound(int value, int numerator, int denominator);

// The form's font height on a screen of pixelsPerInch: the stored height times
// pixelsPerInch / 96, rounded. This is the font in which the front-end measures "0".
int FormFontHeightAt(const TFormLayout& form, int pixelsPerInch);

// Fits the stored layout to a screen of pixelsPerInch whose form font (FormFontHeightAt)
// measures measuredTextHeight for "0". When that differs from form.TextHeight, every
// control edge and every own font height is scaled by measuredTextHeight / TextHeight,
// each rounded on its own, so a width is round(right * r) - round(left * r). The form's
// own position and outer size are never scaled. A screen or font that reports a size of
// zero or less is taken as the designer's (96 pixels per inch, TextHeight), because a
// scale taken from it would collapse or mirror the window.
TFittedLayout FitLayout(const TFormLayout& form, int pixelsPerInch, int measuredTextHeight);

struct TClientSize {
    int Width = 0;
    int Height = 0;

    bool operator==(const TClientSize&) const = default;
};

// The size that holds every control at extents, its real bounds on this screen (labels
// sized to their text). A top-aligned control counts downwards only: it spans whatever
// width there is.
TClientSize ControlsExtent(const TFormLayout& form, const std::array<TBounds, ControlCount>& extents);

// The client area the window opens with, once its controls are placed. extents are the
// controls' real bounds on this screen, as for ControlsExtent. When they all lie within
// storedClient, the client area that the stored outer size leaves on this screen, that is
// the answer: the design stays as it is. Otherwise the stored client area grows by
// measuredTextHeight / TextHeight, as the controls did, and further to the farthest
// extent, so that nothing hides behind a scroll bar; it never gets smaller than
// storedClient and, above that, no larger than largestClient, the most that the screen's
// work area holds (0 for a side where the front-end knows no bound).
TClientSize FitClientSize(const TFormLayout& form, int measuredTextHeight,
                          const std::array<TBounds, ControlCount>& extents, TClientSize storedClient,
                          TClientSize largestClient);
