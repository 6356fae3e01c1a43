// The yardstick for the program's start-up: the least a Qt 6 program does to put a window
// of the same place and size on the screen.

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.move(267, 146);
    window.resize(346, 150);
    window.show();
    return application.exec();
}
