#include "Application.h"

#include "AppTitle.h"

#include <QApplication>
#include <QDirIterator>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QWidget>

void PrepareQtEnvironment()
{
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
}

void SetUpApplication(const char* programPath)
{
    QApplication::setApplicationName(QString::fromStdString(ApplicationTitle(programPath ? programPath : "")));
    // Every size embedded for the window (ui/qt/CMakeLists.txt); Qt picks the nearest.
    // They are read as the PNGs they are: left to guess the format, Qt would load every
    // image plugin (and the GIF and JPEG libraries) at start-up.
    QIcon icon;
    for (QDirIterator sizes(QStringLiteral(":/icons")); sizes.hasNext();) {
        QImageReader reader(sizes.next(), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    QApplication::setWindowIcon(icon);
}

void ShowMainWindow(QWidget& window)
{
    window.show();
    window.activateWindow();
}
