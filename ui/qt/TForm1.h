#pragma once

#include "Layout.h"
#include "RegionalSettings.h"

#include <QAccessible>
#include <QWidget>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

// The program's one window: Form1's stored layout on Qt widgets, fitted to the screen, with
// the Get-time button routed to the command.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    // Fits the layout to a screen of pixelsPerInch (the screen's logical resolution unless
    // a caller needs another one).
    explicit TForm1(int pixelsPerInch = ScreenPixelsPerInch(), QWidget* parent = nullptr);

    static int ScreenPixelsPerInch();

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLineEdit* Edit1;
    QPushButton* Button1;

public slots:
    void Button1Click();

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The controls in the order of the layout.
    std::array<QWidget*, ControlCount> Widgets() const;
    void PlaceControls(const TFittedLayout& fitted);
    // A label with Qt's own accessibility, or with `role` (see AccessibleRoles.h).
    QLabel* MakeLabel(const TControlLayout& control, QAccessible::Role role = QAccessible::NoRole);
    void ResizeLabel(QLabel* label);
    // The controls' bounds as they are now, in the order of the layout.
    std::array<TBounds, ControlCount> ControlExtents() const;
    void UpdateScrollRange();
    bool IsPressKey(const QEvent* event) const;
    void ShowError(const std::string& message);

    QScrollArea* FScrollArea;
    QWidget* FClient;
    TRegionalSettings FSettings;
};
