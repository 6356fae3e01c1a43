#include "Layout.h"
#include "CaseName.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>

namespace {

struct MulDivCase {
    const char* what;
    int value, numerator, denominator;
    int expected;
};

class MulDivRoundTest : public ::testing::TestWithParam<MulDivCase> {};

TEST_P(MulDivRoundTest, RoundsToNearest)
{
    const auto& c = GetParam();
    EXPECT_EQ(MulDivRound(c.value, c.numerator, c.denominator), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, MulDivRoundTest,
                         ::testing::Values(MulDivCase{"exact", 26, 16, 13, 32},
                                           MulDivCase{"below half rounds down", 1, 1, 3, 0},
                                           MulDivCase{"above half rounds up", 2, 1, 3, 1},
                                           MulDivCase{"half rounds away from zero", 5, 1, 2, 3},
                                           MulDivCase{"half rounds away from zero when negative", -5, 1, 2, -3},
                                           MulDivCase{"a 120 ppi font of -10 is -13, not -12", -10, 120, 96, -13},
                                           MulDivCase{"negative denominator flips the sign", 7, 1, -2, -4},
                                           MulDivCase{"product beyond 32 bits", 100'000, 100'000, 100'000, 100'000},
                                           MulDivCase{"result beyond int saturates", INT_MAX, 2, 1, INT_MAX},
                                           MulDivCase{"negative result beyond int saturates", INT_MIN, 2, 1, INT_MIN}),
                         CaseName());

TEST(Form1Layout, HoldsTogether)
{
    const TFormLayout& form = Form1Layout();
    // The client size is what the outer size leaves inside the designer's frame.
    EXPECT_EQ(form.ClientWidth, form.Bounds.Width - 8);
    EXPECT_EQ(form.ClientHeight, form.Bounds.Height - 27);
    // The top line spans the client width.
    EXPECT_EQ(form.Controls[Label3].Align, TAlign::Top);
    EXPECT_EQ(form.Controls[Label3].Bounds.Width, form.ClientWidth);
    for (const TControlLayout& control : form.Controls) {
        EXPECT_LE(control.Bounds.Right(), form.ClientWidth) << control.Name;
        EXPECT_LE(control.Bounds.Bottom(), form.ClientHeight) << control.Name;
        // Only the edit box and the button take the focus, in that order.
        const int expectedTab = control.Class == TControlClass::Edit     ? 0
                                : control.Class == TControlClass::Button ? 1
                                                                         : NoTabStop;
        EXPECT_EQ(control.TabOrder, expectedTab) << control.Name;
    }
    // Captions are UTF-8 (a Big5 or Latin-1 slip shows in the bytes).
    EXPECT_EQ(form.Caption, "\xe4\xb8\xad\xe5\x8e\x9f\xe6\xa8\x99\xe6\xba\x96\xe6\x99\x82\xe9\x96\x93");
    EXPECT_EQ(form.Controls[Label1].Text, "\xe6\x99\x82\xe9\x96\x93Server");
    EXPECT_EQ(form.Controls[Label2].Text, "\xe6\x9c\xaa\xe9\x80\xa3\xe6\x8e\xa5!");
}

struct FitCase {
    const char* what;
    int pixelsPerInch;
    int measured;
    int formFont;
    int label3Font;
    std::array<TBounds, ControlCount> bounds;
};

constexpr std::array<TBounds, ControlCount> Designed = {
    TBounds{13, 45, 55, 13}, {13, 97, 39, 13}, {0, 0, 346, 13}, {13, 65, 163, 21}, {182, 65, 61, 20}};

class FitLayoutTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitLayoutTest, FitsForm1)
{
    const auto& c = GetParam();
    const TFittedLayout fitted = FitLayout(Form1Layout(), c.pixelsPerInch, c.measured);
    EXPECT_EQ(fitted.FormFontHeight, c.formFont) << c.what;
    EXPECT_EQ(FormFontHeightAt(Form1Layout(), c.pixelsPerInch), c.formFont) << c.what;
    EXPECT_EQ(fitted.OwnFontHeight, (std::array<int, ControlCount>{0, 0, c.label3Font, 0, 0})) << c.what;
    for (std::size_t i = 0; i < ControlCount; ++i) {
        const TBounds& b = fitted.Bounds[i];
        const TBounds& e = c.bounds[i];
        EXPECT_EQ(b, e) << c.what << ": " << Form1Layout().Controls[i].Name << " is " << b.Left << "," << b.Top << " "
                        << b.Width << "x" << b.Height;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FitLayoutTest,
    ::testing::Values(
        FitCase{"the designer's screen", 96, 13, -10, -11, Designed},
        FitCase{"120 ppi with a font that still measures 13 leaves the controls", 120, 13, -13, -11, Designed},
        FitCase{"120 ppi measuring 16",
                120,
                16,
                -13,
                -14,
                {TBounds{16, 55, 68, 16}, {16, 119, 48, 16}, {0, 0, 426, 16}, {16, 80, 201, 26}, {224, 80, 75, 25}}},
        FitCase{"192 ppi measuring 20",
                192,
                20,
                -20,
                -17,
                {TBounds{20, 69, 85, 20}, {20, 149, 60, 20}, {0, 0, 532, 20}, {20, 100, 251, 32}, {280, 100, 94, 31}}},
        FitCase{"96 ppi with a smaller substitute font shrinks",
                96,
                10,
                -10,
                -8,
                {TBounds{10, 35, 42, 10}, {10, 75, 30, 10}, {0, 0, 266, 10}, {10, 50, 125, 16}, {140, 50, 47, 15}}},
        FitCase{"a screen reporting 0 ppi is taken as 96", 0, 13, -10, -11, Designed},
        FitCase{"a font measuring 0 leaves the design", 96, 0, -10, -11, Designed},
        FitCase{"a negative measurement leaves the design", 144, -16, -15, -11, Designed}),
    CaseName());

TEST(FitLayout, ScalesEachEdgeOnItsOwn)
{
    TFormLayout form = Form1Layout();
    form.TextHeight = 2;
    form.Controls[Label1].Bounds = {1, 1, 1, 1};
    // At 3/2 the left edge 1.5 rounds to 2 and the right edge 3 stays: width 1, where
    // scaling the width itself would give 2.
    EXPECT_EQ(FitLayout(form, 96, 3).Bounds[Label1], (TBounds{2, 2, 1, 1}));
}

struct ClientCase {
    const char* what;
    int measured;
    std::array<TBounds, ControlCount> extents;
    TClientSize storedClient;
    TClientSize largestClient;
    TClientSize expected;
};

// Form1 fitted for a font measuring 19 (150 % scale): Button1 ends at 355, past the stored
// client width of 346; Label2 ends at 161, past its height of 150.
constexpr std::array<TBounds, ControlCount> At150Percent = {
    TBounds{19, 66, 80, 19}, {19, 142, 57, 19}, {0, 0, 506, 19}, {19, 95, 238, 31}, {266, 95, 89, 29}};

std::array<TBounds, ControlCount> With(std::array<TBounds, ControlCount> extents, std::size_t control, TBounds bounds)
{
    extents[control] = bounds;
    return extents;
}

class FitClientSizeTest : public ::testing::TestWithParam<ClientCase> {};

TEST_P(FitClientSizeTest, HoldsEveryControl)
{
    const auto& c = GetParam();
    const TClientSize client = FitClientSize(Form1Layout(), c.measured, c.extents, c.storedClient, c.largestClient);
    EXPECT_EQ(client, c.expected) << c.what << ": " << client.Width << "x" << client.Height;
}

INSTANTIATE_TEST_SUITE_P(
    Table, FitClientSizeTest,
    ::testing::Values(
        ClientCase{"the designer's screen keeps the stored client area", 13, Designed, {346, 150}, {0, 0}, {346, 150}},
        ClientCase{"a taller title bar that leaves room for the controls changes nothing",
                   13,
                   Designed,
                   {344, 137},
                   {1024, 768},
                   {344, 137}},
        ClientCase{"a top line wider than the window does not grow it",
                   13,
                   With(Designed, Label3, {0, 0, 1000, 13}),
                   {346, 150},
                   {0, 0},
                   {346, 150}},
        ClientCase{"150 % grows by the controls' ratio", 19, At150Percent, {346, 137}, {1024, 740}, {506, 219}},
        ClientCase{"a status text longer than the grown width widens the window",
                   19,
                   With(At150Percent, Label2, {19, 142, 600, 19}),
                   {346, 137},
                   {1024, 740},
                   {619, 219}},
        ClientCase{"a control below the grown height deepens the window",
                   19,
                   With(At150Percent, Button1, {266, 95, 89, 250}),
                   {346, 137},
                   {1024, 740},
                   {506, 345}},
        ClientCase{"the work area bounds the growth", 19, At150Percent, {346, 137}, {400, 200}, {400, 200}},
        ClientCase{"a work area smaller than the stored client area shrinks nothing",
                   19,
                   At150Percent,
                   {346, 150},
                   {300, 100},
                   {346, 150}},
        ClientCase{"a font measuring 0 grows only to the controls",
                   0,
                   With(Designed, Edit1, {13, 65, 400, 21}),
                   {346, 150},
                   {0, 0},
                   {413, 150}},
        ClientCase{"a smaller font never shrinks below the stored size",
                   10,
                   With(Designed, Label2, {10, 75, 400, 10}),
                   {346, 150},
                   {0, 0},
                   {410, 150}}),
    CaseName());

} // namespace
