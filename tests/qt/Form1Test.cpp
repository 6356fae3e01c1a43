// The window on Qt's offscreen platform: real widgets, real events.

#include "AppTitle.h"
#include "Form1Fixture.h"
#include "Layout.h"
#include "MissingSocketLibrary.h"
#include "SocketLibrary.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

QRect ToRect(const TBounds& bounds)
{
    return {bounds.Left, bounds.Top, bounds.Width, bounds.Height};
}

// Every control where the fitting rule puts it for the font the window measured: labels
// at their place and as large as their text, the top line across the client width.
void ExpectFitted(const TForm1& form, int pixelsPerInch)
{
    const TFittedLayout fitted = FitLayout(Form1Layout(), pixelsPerInch, QFontMetrics(form.font()).height());
    EXPECT_EQ(form.font().pixelSize(), -fitted.FormFontHeight);
    EXPECT_EQ(form.Edit1->geometry(), ToRect(fitted.Bounds[Edit1]));
    EXPECT_EQ(form.Button1->geometry(), ToRect(fitted.Bounds[Button1]));
    for (const auto& [label, index] : {std::pair{form.Label1, Label1}, {form.Label2, Label2}}) {
        EXPECT_EQ(label->pos(), ToRect(fitted.Bounds[index]).topLeft()) << index;
        EXPECT_EQ(label->size(), label->sizeHint()) << index;
    }
    EXPECT_EQ(form.Label3->geometry(),
              QRect(0, 0, form.Label3->parentWidget()->width(), form.Label3->sizeHint().height()));
    EXPECT_EQ(form.Label3->font().pixelSize(), -fitted.OwnFontHeight[Label3]);
    EXPECT_TRUE(form.Label3->font().bold());
}

struct ScreenCase {
    int pixelsPerInch;
    // The client area for Qt's offscreen screen (800x800) and the project's fonts.
    QSize client;
    // Whether the controls are wider than the screen holds.
    bool scrolls;
};

// The stored client area where the controls fit it, grown with them where they do not,
// and scrolling only where the screen cannot hold them.
constexpr ScreenCase Screens[] = {
    {96, {346, 150}, false}, {144, {479, 208}, false}, {192, {639, 277}, false}, {480, {800, 669}, true}};

int SocketLibraryLoads = 0;

std::unique_ptr<TSocketLibrary> CountingLoader()
{
    ++SocketLibraryLoads;
    return LoadSocketLibrary();
}

TEST(Form1, StartsWithItsStoredLayoutAndNoNetworkActivity)
{
    SocketLibraryLoads = 0;
    const TSocketLibraryLoader previous = SetSocketLibraryLoader(&CountingLoader);
    const auto form = OpenForm1();

    EXPECT_EQ(form->objectName(), "Form1");
    EXPECT_EQ(form->windowTitle(), "中原標準時間");
    EXPECT_EQ(form->windowIconText(), QApplication::applicationName());
    // The sizes a frame and a taskbar entry show, each drawn for its size rather than scaled.
    QList<QSize> iconSizes = form->windowIcon().availableSizes();
    std::sort(iconSizes.begin(), iconSizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
    EXPECT_EQ(iconSizes, (QList<QSize>{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}}));
    const int pixelsPerInch = TForm1::ScreenPixelsPerInch();
    const auto* screen = std::find_if(std::begin(Screens), std::end(Screens),
                                      [&](const ScreenCase& known) { return known.pixelsPerInch == pixelsPerInch; });
    ASSERT_NE(screen, std::end(Screens)) << "no client size known for " << pixelsPerInch << " pixels per inch";
    EXPECT_EQ(form->geometry().size(), screen->client);
    const std::pair<QWidget*, QString> controls[] = {{form->Label1, "Label1"},
                                                     {form->Label2, "Label2"},
                                                     {form->Label3, "Label3"},
                                                     {form->Edit1, "Edit1"},
                                                     {form->Button1, "Button1"}};
    for (const auto& [control, name] : controls)
        EXPECT_EQ(form->findChild<QWidget*>(name), control) << name.toStdString();
    EXPECT_EQ(form->Label1->text(), "時間Server");
    EXPECT_EQ(form->Label2->text(), "未連接!");
    EXPECT_EQ(form->Label3->text(), "NTP Clock");
    EXPECT_EQ(form->Edit1->text(), "tw.pool.ntp.org");
    EXPECT_EQ(form->Button1->text(), "Get time");
    ExpectFitted(*form, pixelsPerInch);

    EXPECT_EQ(QApplication::focusWidget(), form->Edit1);
    EXPECT_EQ(form->Edit1->selectedText(), form->Edit1->text());
    EXPECT_EQ(SocketLibraryLoads, 0);
    SetSocketLibraryLoader(previous);
}

TEST(Form1, FitsToTheScreensResolutionAndScrollsOnlyWhatTheScreenCannotHold)
{
    for (const ScreenCase& screen : Screens) {
        SCOPED_TRACE(screen.pixelsPerInch);
        const auto form = OpenForm1(screen.pixelsPerInch);
        ExpectFitted(*form, screen.pixelsPerInch);
        EXPECT_EQ(form->geometry().size(), screen.client);
        const auto* scrollArea = form->findChild<QScrollArea*>();
        EXPECT_EQ(scrollArea->horizontalScrollBar()->isVisible(), screen.scrolls);
        EXPECT_FALSE(scrollArea->verticalScrollBar()->isVisible());
        if (screen.scrolls) {
            // The scroll range reaches the farthest control.
            EXPECT_EQ(scrollArea->widget()->minimumWidth(), form->Button1->geometry().right() + 1);
        }
    }
}

} // namespace
