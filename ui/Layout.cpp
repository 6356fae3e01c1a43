#include "Layout.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {

// The designer's screen.
constexpr int DesignPixelsPerInch = 96;

TFormLayout MakeForm1Layout()
{
    TFormLayout form;
    form.Name = "Form1";
    form.Caption = "中原標準時間";
    form.Bounds = {267, 146, 354, 177};
    form.ClientWidth = 346;
    form.ClientHeight = 150;
    form.Font = {"MS Sans Serif", -10, false};
    form.TextHeight = 13;
    form.Controls[Label1] = {
        "Label1", TControlClass::Label, {13, 45, 55, 13}, "時間Server", NoTabStop, TAlign::None, false, {}, Edit1};
    form.Controls[Label2] = {
        "Label2", TControlClass::Label, {13, 97, 39, 13}, "未連接!", NoTabStop, TAlign::None, false, {}};
    form.Controls[Label3] = {
        "Label3", TControlClass::Label,        {0, 0, 346, 13}, "NTP Clock", NoTabStop, TAlign::Top,
        true,     {"MS Sans Serif", -11, true}};
    // tw.pool.ntp.org: the pool's zone for the audience of a UTC+8 clock.
    form.Controls[Edit1] = {"Edit1", TControlClass::Edit, {13, 65, 163, 21}, "tw.pool.ntp.org", 0, TAlign::None, false,
                            {}};
    form.Controls[Button1] = {"Button1", TControlClass::Button, {182, 65, 61, 20}, "Get time", 1, TAlign::None, false,
                              {}};
    return form;
}

// Scales each edge on its own so that neighbouring controls that shared an edge still
// share it after scaling.
TBounds ScaleBounds(const TBounds& bounds, int numerator, int denominator)
{
    const int left = MulDivRound(bounds.Left, numerator, denominator);
    const int top = MulDivRound(bounds.Top, numerator, denominator);
    return {left, top, MulDivRound(bounds.Right(), numerator, denominator) - left,
            MulDivRound(bounds.Bottom(), numerator, denominator) - top};
}

} // namespace

const TFormLayout& Form1Layout()
{
    static const TFormLayout layout = MakeForm1Layout();
    return layout;
}

int MulDivRound(int value, int numerator, int denominator)
{
    const std::int64_t product = std::int64_t{value} * numerator;
    const std::int64_t magnitude = (std::llabs(product) + std::llabs(denominator) / 2) / std::llabs(denominator);
    const std::int64_t result = (product < 0) != (denominator < 0) ? -magnitude : magnitude;
    if (result > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (result < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(result);
}

int FormFontHeightAt(const TFormLayout& form, int pixelsPerInch)
{
    if (pixelsPerInch <= 0)
        pixelsPerInch = DesignPixelsPerInch;
    return MulDivRound(form.Font.Height, pixelsPerInch, DesignPixelsPerInch);
}

TFittedLayout FitLayout(const TFormLayout& form, int pixelsPerInch, int measuredTextHeight)
{
    if (measuredTextHeight <= 0)
        measuredTextHeight = form.TextHeight;

    TFittedLayout fitted;
    fitted.FormFontHeight = FormFontHeightAt(form, pixelsPerInch);
    for (std::size_t i = 0; i < ControlCount; ++i) {
        const TControlLayout& control = form.Controls[i];
        fitted.Bounds[i] = control.Bounds;
        fitted.OwnFontHeight[i] = control.OwnFont ? control.Font.Height : 0;
        // Equal heights leave the design untouched, rounding included.
        if (measuredTextHeight == form.TextHeight)
            continue;
        fitted.Bounds[i] = ScaleBounds(control.Bounds, measuredTextHeight, form.TextHeight);
        fitted.OwnFontHeight[i] = MulDivRound(fitted.OwnFontHeight[i], measuredTextHeight, form.TextHeight);
    }
    return fitted;
}

TClientSize ControlsExtent(const TFormLayout& form, const std::array<TBounds, ControlCount>& extents)
{
    TClientSize needed;
    for (std::size_t i = 0; i < ControlCount; ++i) {
        if (form.Controls[i].Align == TAlign::None)
            needed.Width = std::max(needed.Width, extents[i].Right());
        needed.Height = std::max(needed.Height, extents[i].Bottom());
    }
    return needed;
}

TClientSize FitClientSize(const TFormLayout& form, int measuredTextHeight,
                          const std::array<TBounds, ControlCount>& extents, TClientSize storedClient,
                          TClientSize largestClient)
{
    const TClientSize needed = ControlsExtent(form, extents);
    if (needed.Width <= storedClient.Width && needed.Height <= storedClient.Height)
        return storedClient;

    if (measuredTextHeight <= 0)
        measuredTextHeight = form.TextHeight;
    const auto grow = [&](int stored, int need, int largest, int onScreen) {
        int size = std::max({stored, MulDivRound(stored, measuredTextHeight, form.TextHeight), need});
        if (largest > 0)
            size = std::min(size, largest);
        return std::max(size, onScreen);
    };
    return {grow(form.ClientWidth, needed.Width, largestClient.Width, storedClient.Width),
            grow(form.ClientHeight, needed.Height, largestClient.Height, storedClient.Height)};
}
