#include "Form1Fixture.h"

#include "Application.h"

#include <QTest>

std::unique_ptr<TForm1> OpenForm1(int pixelsPerInch)
{
    auto form = std::make_unique<TForm1>(pixelsPerInch);
    ShowMainWindow(*form);
    // Generous: activation is one round through the platform's event queue.
    static_cast<void>(QTest::qWaitForWindowActive(form.get(), 5000));
    return form;
}
