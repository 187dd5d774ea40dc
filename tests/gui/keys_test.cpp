// Qt's keys as the forms' key events see them.

#include <gtest/gtest.h>

#include <QKeyEvent>

#include "gui/form_view.h"
#include "toolkit/keys.h"

namespace pravec::gui {
namespace {

using toolkit::Shift;
namespace keys = toolkit::keys;

// Runs a table of Qt key events through translateKey and compares key code, character and shift
// state with the expected stroke. Printable keys carry the event's text as their character,
// Backspace and Esc get one although their events have no text, and function keys, arrows and Tab
// give a code with character 0.
TEST(TranslateKey, GivesTheFormsKeyCodesAndCharacters) {
    struct Case {
        const char* what;
        int qtKey;
        Qt::KeyboardModifiers mods;
        const char* text;
        // Rows that leave out the shift state expect its default value, so the keypad modifier
        // must not show up in it.
        KeyStroke expected;
    };
    // Both "a" and "A" expect key code 'A'; only character and shift differ. Qt reports Shift+Tab
    // as Key_Backtab, which must come back as Tab with Shift. F4 is written as F1 + 3 because the
    // function key codes are consecutive.
    const Case cases[] = {
        {"letter", Qt::Key_A, Qt::NoModifier, "a", {'A', U'a'}},
        {"capital", Qt::Key_A, Qt::ShiftModifier, "A", {'A', U'A', Shift::Shift}},
        {"digit", Qt::Key_7, Qt::NoModifier, "7", {'7', U'7'}},
        {"keypad digit", Qt::Key_7, Qt::KeypadModifier, "7", {'7', U'7'}},
        {"full stop", Qt::Key_Period, Qt::NoModifier, ".", {keys::Period, U'.'}},
        {"comma", Qt::Key_Comma, Qt::NoModifier, ",", {keys::Comma, U','}},
        {"minus", Qt::Key_Minus, Qt::NoModifier, "-", {keys::Minus, U'-'}},
        {"space", Qt::Key_Space, Qt::NoModifier, " ", {keys::Space, U' '}},
        {"accented letter", Qt::Key_Ccedilla, Qt::NoModifier, "ç", {keys::Other, U'ç'}},
        {"Enter", Qt::Key_Return, Qt::NoModifier, "\r", {keys::Enter, U'\r'}},
        {"keypad Enter without text", Qt::Key_Enter, Qt::KeypadModifier, "", {keys::Enter, U'\r'}},
        {"Backspace", Qt::Key_Backspace, Qt::NoModifier, "", {keys::Backspace, U'\b'}},
        {"Esc", Qt::Key_Escape, Qt::NoModifier, "", {keys::Escape, U'\x1b'}},
        {"Tab", Qt::Key_Tab, Qt::NoModifier, "\t", {keys::Tab, 0}},
        {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, "", {keys::Tab, 0, Shift::Shift}},
        {"F1", Qt::Key_F1, Qt::NoModifier, "", {keys::F1, 0}},
        {"F5", Qt::Key_F5, Qt::NoModifier, "", {keys::F5, 0}},
        {"F12", Qt::Key_F12, Qt::NoModifier, "", {keys::F12, 0}},
        {"Delete", Qt::Key_Delete, Qt::NoModifier, "", {keys::Delete, 0}},
        {"arrow", Qt::Key_Left, Qt::NoModifier, "", {keys::Left, 0}},
        {"Ctrl+C", Qt::Key_C, Qt::ControlModifier, "\x03", {'C', U'\x03', Shift::Ctrl}},
        {"Alt+Shift+F4",
         Qt::Key_F4,
         Qt::AltModifier | Qt::ShiftModifier,
         "",
         {keys::F1 + 3, 0, Shift::Alt | Shift::Shift}},
        {"Shift alone", Qt::Key_Shift, Qt::ShiftModifier, "", {0, 0}},
    };
    for (const Case& c : cases) {
        // Names the row in a failure; the EXPECT checks let the remaining rows run.
        SCOPED_TRACE(c.what);
        const QKeyEvent event(QEvent::KeyPress, c.qtKey, c.mods, QString::fromUtf8(c.text));
        const KeyStroke k = translateKey(event);
        EXPECT_EQ(k.key, c.expected.key);
        EXPECT_EQ(k.ch, c.expected.ch);
        EXPECT_EQ(int(k.shift), int(c.expected.shift));
    }
}

}  // namespace
}  // namespace pravec::gui
