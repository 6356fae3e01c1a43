#pragma once

#include <QAccessible>

class QLabel;
class QWidget;

// Gives `widget` the role that a screen reader should announce where Qt's own is generic:
// the form as a window (a plain QWidget is a "filler" to Qt), the status label as a status
// bar named by its text, which Orca reads on request (its "read the status bar" command)
// without the focus moving there. Call it before anything asks for the widget's
// accessibility: Qt keeps the answer for the widget's life.
void SetAccessibleRole(QWidget* widget, QAccessible::Role role);

// Announces the label's new text, where Qt can (from 6.8 on). Every Qt also raises the
// name-change event for a label whose text changes.
void AnnounceText(QLabel* label);
