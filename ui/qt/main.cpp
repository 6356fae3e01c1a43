/*
 * Shows the form and returns the event loop's exit code.
 */
#include "Application.h"
#include "TForm1.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    PrepareQtEnvironment();
    QApplication application(argc, argv);
    SetUpApplication(argc > 0 ? argv[0] : nullptr);
    // Declared after the application object, so destroyed before it, as widgets must be.
    TForm1 form;
    ShowMainWindow(form);
    return application.exec();
}
