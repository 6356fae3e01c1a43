// The window on a real display after a press that shows a time, at whatever screen scale
// the display announces: CMakeLists.txt runs it at each scale a desktop can set.

#include "Form1Fixture.h"
#include "GetTime.h"
#include "LoopbackResponder.h"
#include "PrivateNetwork.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <string>

namespace {

QRect InWindow(const QWidget* widget, const QWidget* window)
{
    return {widget->mapTo(window, QPoint(0, 0)), widget->size()};
}

std::string Text(const QRect& rect)
{
    return std::to_string(rect.x()) + "," + std::to_string(rect.y()) + " " + std::to_string(rect.width()) + "x" +
           std::to_string(rect.height());
}

// Whether the case expects the window at its stored client size ("stored") or larger
// ("grown"); the program's own run on the offscreen platform is the designer's screen.
std::string ExpectedClient()
{
    const char* expected = std::getenv("NTPCLOCK_EXPECT_CLIENT");
    return expected ? expected : "stored";
}

TEST(PrivateNetwork, Form1ShowsEveryControlWholeAfterAPress)
{
    SKIP_OUTSIDE_PRIVATE_NETWORK();
    TLoopbackResponder server(
        [](const TBytes& request, int) {
            return std::vector<TScriptedDatagram>{{ServerReply(request, NoonAtUtcPlus8)}};
        },
        123);
    const auto form = OpenForm1();
    form->Edit1->setText("127.0.0.1");
    // Pressed from the keyboard: the focus moving to the button scrolls a view that does
    // not hold it.
    QTest::keyClick(form->Edit1, Qt::Key_Tab);
    ASSERT_EQ(form->focusWidget(), form->Button1);
    QTest::keyClick(form->Button1, Qt::Key_Return);
    ASSERT_EQ(form->Label2->text(), "2026/12/15 下午 12:00:00");

    const auto* scrollArea = form->findChild<QScrollArea*>();
    EXPECT_FALSE(scrollArea->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(scrollArea->verticalScrollBar()->isVisible());
    const QRect view = InWindow(scrollArea->viewport(), form.get());
    EXPECT_TRUE(view.contains(InWindow(form->Button1, form.get())))
        << "Button1 at " << Text(InWindow(form->Button1, form.get())) << " outside the view " << Text(view);
    EXPECT_TRUE(view.contains(InWindow(form->Label2, form.get())))
        << "Label2 at " << Text(InWindow(form->Label2, form.get())) << " outside the view " << Text(view);
    EXPECT_GE(form->Label2->width(), form->Label2->sizeHint().width()) << "Label2 cuts its text";
    // The longest texts a press can show, those of an nts:// server, fit the same view whole.
    const std::string timeText = form->Label2->text().toStdString();
    for (const std::string& text : {NtsFailureText(TNtsOutcome::Untrusted), NtsFailureText(TNtsOutcome::NoNts),
                                    NtsFailureText(TNtsOutcome::NoAuthenticatedAnswer), timeText + NtsMarker}) {
        const int right = InWindow(form->Label2, form.get()).x() +
                          form->Label2->fontMetrics().horizontalAdvance(QString::fromStdString(text));
        EXPECT_LE(right, view.right()) << text << " would end outside the view " << Text(view);
    }
    EXPECT_LT(form->Button1->fontMetrics().horizontalAdvance(form->Button1->text()), form->Button1->width())
        << "Button1 cuts its caption";
    EXPECT_GE(form->font().pixelSize(), 10) << "the font is smaller than on the designer's screen";
    const QRect workArea = form->screen()->availableGeometry();
    const QRect frame = form->frameGeometry();
    EXPECT_LE(frame.width(), workArea.width()) << "the window is wider than the work area";
    EXPECT_LE(frame.height(), workArea.height()) << "the window is taller than the work area";
    // A Wayland client knows no place of its windows on the screen.
    if (QGuiApplication::platformName() != "wayland") {
        EXPECT_TRUE(workArea.contains(frame))
            << "the window at " << Text(frame) << " leaves the work area " << Text(workArea);
    }

    const QSize client = form->geometry().size();
    if (ExpectedClient() == "stored") {
        EXPECT_EQ(client, QSize(346, 150));
    } else {
        EXPECT_GT(client.width(), 346);
        EXPECT_GT(client.height(), 150);
    }
    std::cout << QGuiApplication::platformName().toStdString() << " window " << Text(frame) << ", client "
              << client.width() << "x" << client.height() << ", Button1 " << Text(InWindow(form->Button1, form.get()))
              << ", Label2 " << Text(InWindow(form->Label2, form.get())) << ", font " << form->font().pixelSize()
              << " px at " << form->devicePixelRatio() << " device pixels per pixel\n";
}

} // namespace
