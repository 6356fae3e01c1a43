// The yardsticks for the program's start-up: the least a Qt 6 program does to put a window
// of the same place and size on the screen, and, with --texts, the same window showing the
// program's five captions as plain labels in the program's fonts: what drawing that text
// costs any Qt program (the font database and the Latin and Chinese faces).

#include "FormFont.h"
#include "Layout.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstring>

namespace {

void AddTexts(QWidget& window)
{
    const TFormLayout& form = Form1Layout();
    window.setFont(MakeFormFont(form.Font, form.Font.Height));
    for (const TControlLayout& control : form.Controls) {
        auto* label = new QLabel(QString::fromStdString(control.Text), &window);
        label->move(control.Bounds.Left, control.Bounds.Top);
        if (control.OwnFont)
            label->setFont(MakeFormFont(control.Font, control.Font.Height));
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.move(267, 146);
    window.resize(346, 150);
    if (argc > 1 && std::strcmp(argv[1], "--texts") == 0)
        AddTexts(window);
    window.show();
    return application.exec();
}
