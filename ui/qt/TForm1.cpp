#include "TForm1.h"

#include "AccessibleRoles.h"
#include "AppTitle.h"
#include "FormFont.h"
#include "GetTime.h"
#include "QtRegionalSettings.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

QString ToQString(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

TForm1::TForm1(int pixelsPerInch, QWidget* parent) : QWidget(parent)
{
    // First: the title's change asks for the window's accessibility, which Qt then keeps.
    SetAccessibleRole(this, QAccessible::Window);
    const TFormLayout& form = Form1Layout();
    setObjectName(ToQString(form.Name));
    setWindowTitle(ToQString(form.Caption));
    // The taskbar shows the application's title, not the caption.
    setWindowIconText(QCoreApplication::applicationName());

    // Controls that no longer fit after fitting make the client area scroll, as a form's
    // client area does; the scroll area itself is no stop in the tab order.
    FScrollArea = new QScrollArea(this);
    FScrollArea->setFocusPolicy(Qt::NoFocus);
    FScrollArea->setFrameShape(QFrame::NoFrame);
    FScrollArea->setWidgetResizable(true);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(FScrollArea);
    FClient = new QWidget;
    FScrollArea->setWidget(FClient);
    FClient->installEventFilter(this);

    Label1 = MakeLabel(form.Controls[::Label1]);
    Label2 = MakeLabel(form.Controls[::Label2], QAccessible::StatusBar);
    Label3 = MakeLabel(form.Controls[::Label3]);
    Edit1 = new QLineEdit(ToQString(form.Controls[::Edit1].Text), FClient);
    Edit1->setObjectName(ToQString(form.Controls[::Edit1].Name));
    Button1 = new QPushButton(ToQString(form.Controls[::Button1].Text), FClient);
    Button1->setObjectName(ToQString(form.Controls[::Button1].Name));
    setTabOrder(Edit1, Button1);
    // A screen reader names a control after the label that is its buddy.
    const std::array<QWidget*, ControlCount> widgets = Widgets();
    for (std::size_t i = 0; i < ControlCount; ++i)
        if (form.Controls[i].FocusControl != ControlCount)
            static_cast<QLabel*>(widgets[i])->setBuddy(widgets[form.Controls[i].FocusControl]);

    const QFont formFont = MakeFormFont(form.Font, FormFontHeightAt(form, pixelsPerInch));
    setFont(formFont);
    const int textHeight = QFontMetrics(formFont).height();
    const TFittedLayout fitted = FitLayout(form, pixelsPerInch, textHeight);
    Label3->setFont(MakeFormFont(form.Controls[::Label3].Font, fitted.OwnFontHeight[::Label3]));
    PlaceControls(fitted);

    // Qt can set only the client size of a window that is not yet framed. The frame is
    // not known yet either, so the work area itself bounds the client area.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize workArea = screen ? screen->availableGeometry().size() : QSize();
    const TClientSize client = FitClientSize(form, textHeight, ControlExtents(), {form.ClientWidth, form.ClientHeight},
                                             {workArea.width(), workArea.height()});
    move(form.Bounds.Left, form.Bounds.Top);
    resize(client.Width, client.Height);

    FSettings = LoadQtRegionalSettings();
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    Edit1->installEventFilter(this);
    Button1->installEventFilter(this);
    Edit1->setFocus();
}

int TForm1::ScreenPixelsPerInch()
{
    // Without a screen (none attached yet) the layout stays as designed, at 96. Qt divides
    // the screen's resolution by the scale factor that it applies itself (a screen scale
    // factor set for the session), so less than 96 means that Qt already enlarges the
    // whole window: fitting to it as well would shrink the font to nothing.
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? std::max(96, static_cast<int>(std::lround(screen->logicalDotsPerInch()))) : 96;
}

void TForm1::Button1Click()
{
    try {
        ::Button1Click([this] { return Edit1->text().toStdString(); },
                       [this](const std::string& text) {
                           Label2->setText(ToQString(text));
                           ResizeLabel(Label2);
                           AnnounceText(Label2);
                       },
                       FSettings);
    } catch (const std::exception& error) {
        // An exception must not unwind through Qt's event loop; the error box is where
        // an error of a command ends.
        ShowError(error.what());
    }
}

void TForm1::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange)
        FSettings = LoadQtRegionalSettings();
    QWidget::changeEvent(event);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edit1 && event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // A left click puts the caret where it lands; a closing popup (the edit box's
        // own menu) gives the focus back rather than anew, and must keep the selection
        // that the menu's command works on.
        const bool leftClick =
            reason == Qt::MouseFocusReason && QGuiApplication::mouseButtons().testFlag(Qt::LeftButton);
        if (!leftClick && reason != Qt::PopupFocusReason)
            Edit1->selectAll();
    } else if (watched == Button1 && IsPressKey(event)) {
        Button1->click();
        return true;
    } else if (watched == FClient && event->type() == QEvent::Resize) {
        Label3->resize(FClient->width(), Label3->height());
    }
    return QWidget::eventFilter(watched, event);
}

QLabel* TForm1::MakeLabel(const TControlLayout& control, QAccessible::Role role)
{
    auto* label = new QLabel(FClient);
    // Before the text: its change asks for the label's accessibility, which Qt then keeps.
    if (role != QAccessible::NoRole)
        SetAccessibleRole(label, role);
    label->setText(ToQString(control.Text));
    label->setObjectName(ToQString(control.Name));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

std::array<QWidget*, ControlCount> TForm1::Widgets() const
{
    return {Label1, Label2, Label3, Edit1, Button1};
}

void TForm1::PlaceControls(const TFittedLayout& fitted)
{
    const std::array<QWidget*, ControlCount> widgets = Widgets();
    for (std::size_t i = 0; i < ControlCount; ++i) {
        const TBounds& bounds = fitted.Bounds[i];
        widgets[i]->setGeometry(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
    }
    ResizeLabel(Label1);
    ResizeLabel(Label2);
    ResizeLabel(Label3);
}

// Labels size themselves to their caption; the top line keeps spanning the client width.
void TForm1::ResizeLabel(QLabel* label)
{
    const QSize text = label->sizeHint();
    label->resize(label == Label3 ? FClient->width() : text.width(), text.height());
    UpdateScrollRange();
}

std::array<TBounds, ControlCount> TForm1::ControlExtents() const
{
    const std::array<QWidget*, ControlCount> widgets = Widgets();
    std::array<TBounds, ControlCount> extents;
    for (std::size_t i = 0; i < ControlCount; ++i) {
        const QRect bounds = widgets[i]->geometry();
        extents[i] = {bounds.x(), bounds.y(), bounds.width(), bounds.height()};
    }
    return extents;
}

// The scroll range reaches the farthest control.
void TForm1::UpdateScrollRange()
{
    const TClientSize extent = ControlsExtent(Form1Layout(), ControlExtents());
    FClient->setMinimumSize(extent.Width, extent.Height);
}

bool TForm1::IsPressKey(const QEvent* event) const
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    // Keypad Enter carries the keypad modifier, which does not count here.
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    return enter && !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
}

void TForm1::ShowError(const std::string& message)
{
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), ToQString(ErrorBoxText(message)),
                    QMessageBox::Ok, this);
    box.exec();
    // The window that was active before the box is active again; not every window
    // manager gives the activation back to a closed dialog's owner by itself.
    activateWindow();
}
