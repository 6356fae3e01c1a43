// Focus and keys of the window: where the focus goes, when Edit1's text is selected and
// which keys press Button1.

#include "CaseName.h"
#include "Form1Fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

namespace {

enum class TAction { Tab, Backtab, LeftClick, RightClick };

struct FocusCase {
    const char* what;
    bool startOnButton;
    TAction action;
    bool endsOnEdit;
    // Whether Edit1's whole text is selected afterwards.
    bool selected;
};

class Form1FocusTest : public ::testing::TestWithParam<FocusCase> {};

TEST_P(Form1FocusTest, MovesFocusAndSelects)
{
    const auto& c = GetParam();
    const auto form = OpenForm1();
    if (c.startOnButton) {
        // Leaving the edit box drops its selection, so a selection afterwards is new.
        QTest::keyClick(form->Edit1, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), form->Button1);
        ASSERT_FALSE(form->Edit1->hasSelectedText());
    }
    QWidget* focused = QApplication::focusWidget();
    switch (c.action) {
    case TAction::Tab:
        QTest::keyClick(focused, Qt::Key_Tab);
        break;
    case TAction::Backtab:
        QTest::keyClick(focused, Qt::Key_Backtab, Qt::ShiftModifier);
        break;
    case TAction::LeftClick:
        QTest::mouseClick(form->Edit1, Qt::LeftButton);
        break;
    case TAction::RightClick:
        QTest::mouseClick(form->Edit1, Qt::RightButton);
        break;
    }
    EXPECT_EQ(QApplication::focusWidget(), c.endsOnEdit ? static_cast<QWidget*>(form->Edit1) : form->Button1) << c.what;
    EXPECT_EQ(form->Edit1->selectedText() == form->Edit1->text(), c.selected) << c.what;
    // The right button opens the edit box's own menu; closing it must keep the selection.
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), form->Edit1) << c.what;
        EXPECT_EQ(form->Edit1->selectedText() == form->Edit1->text(), c.selected) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Form1FocusTest,
    ::testing::Values(FocusCase{"Tab goes from Edit1 to Button1", false, TAction::Tab, false, false},
                      FocusCase{"Tab wraps to Edit1 and selects", true, TAction::Tab, true, true},
                      FocusCase{"Backtab returns to Edit1 and selects", true, TAction::Backtab, true, true},
                      FocusCase{"Backtab from Edit1 wraps to Button1", false, TAction::Backtab, false, false},
                      FocusCase{"a left click puts the caret, no selection", true, TAction::LeftClick, true, false},
                      FocusCase{"a right click selects", true, TAction::RightClick, true, true}),
    CaseName());

struct KeyCase {
    const char* what;
    bool onButton;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool presses;
};

class Form1KeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(Form1KeyTest, PressesButton1OnlyByItsKeys)
{
    const auto& c = GetParam();
    const auto form = OpenForm1();
    // A press asks loopback's "ntp" port: a real command with a quick outcome either way.
    form->Edit1->setText("127.0.0.1");
    QWidget* target = c.onButton ? static_cast<QWidget*>(form->Button1) : form->Edit1;
    target->setFocus(Qt::OtherFocusReason);
    QSignalSpy clicks(form->Button1, &QPushButton::clicked);

    QTest::keyClick(target, c.key, c.modifiers);

    EXPECT_EQ(clicks.count(), c.presses ? 1 : 0) << c.what;
    EXPECT_EQ(form->Label2->text() != "未連接!", c.presses) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Form1KeyTest,
    ::testing::Values(KeyCase{"Enter in Edit1 does nothing", false, Qt::Key_Return, Qt::NoModifier, false},
                      KeyCase{"keypad Enter in Edit1 does nothing", false, Qt::Key_Enter, Qt::KeypadModifier, false},
                      KeyCase{"Enter on Button1 presses it", true, Qt::Key_Return, Qt::NoModifier, true},
                      KeyCase{"keypad Enter on Button1 presses it", true, Qt::Key_Enter, Qt::KeypadModifier, true},
                      KeyCase{"Shift+Enter on Button1 does not", true, Qt::Key_Return, Qt::ShiftModifier, false},
                      KeyCase{"Ctrl+Enter on Button1 does not", true, Qt::Key_Return, Qt::ControlModifier, false},
                      KeyCase{"Alt+keypad Enter on Button1 does not", true, Qt::Key_Enter,
                              Qt::AltModifier | Qt::KeypadModifier, false},
                      KeyCase{"Space on Button1 presses it", true, Qt::Key_Space, Qt::NoModifier, true}),
    CaseName());

} // namespace
