#pragma once

class QWidget;

// What start-up does around the application object, shared by the program and its tests.

// Before the application object exists: the window fits itself to the screen's resolution,
// so Qt's own scaling must stay off or the fitting rule would never fire and the window's
// size would scale.
void PrepareQtEnvironment();

// After the application object exists: the title from the program file's name as the
// application's name (and so the window class), and the clock icon.
void SetUpApplication(const char* programPath);

// Shows the main window at its stored place as the active window, so that its first
// control has the keyboard focus.
void ShowMainWindow(QWidget& window);
