#include "Application.h"

#include "AppTitle.h"

#include <QApplication>
#include <QDirIterator>
#include <QIcon>
#include <QWidget>

void PrepareQtEnvironment()
{
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
}

void SetUpApplication(const char* programPath)
{
    QApplication::setApplicationName(QString::fromStdString(ApplicationTitle(programPath ? programPath : "")));
    // Every size rendered from the icon's drawing at build time; Qt picks the nearest.
    QIcon icon;
    for (QDirIterator sizes(QStringLiteral(":/icons")); sizes.hasNext();)
        icon.addFile(sizes.next());
    QApplication::setWindowIcon(icon);
}

void ShowMainWindow(QWidget& window)
{
    window.show();
    window.activateWindow();
}
