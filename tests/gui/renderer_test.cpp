// Smoke tests of the Qt renderer on the offscreen platform: the widgets mirror the model, what a
// user does reaches the model (and only the model), and the window follows the form.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <filesystem>
#include <string>
#include <vector>

#include "gui/form_view.h"
#include "gui/form_window.h"
#include "gui/renderer.h"
#include "toolkit/application.h"
#include "toolkit/form.h"

namespace pravec::gui {
namespace {

using toolkit::Control;
using toolkit::ControlKind;

// Builds a small form, opens a Qt window on it and checks the link between the two in both
// directions. Some tests change the model and read the widgets; others send Qt events to the
// widgets and read the model. The constructor lays out the controls, creates the window, shows the
// form and lets Qt process its events, so each test starts with a visible window. Handlers made by
// record write into one shared list, which lets a test compare the order of events as well as
// their number.
class RendererTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ensureQtApplication(); }

    RendererTest() {
        form.setCaption("Pravec - Cálculos");
        form.setGeometry({0, 0, 400, 260});
        edit.setGeometry({10, 30, 100, 22});
        box.setGeometry({10, 60, 140, 22});
        box.setCaption("Exibir calculado");
        button.setGeometry({10, 90, 100, 28});
        button.setCaption("Gravar (F5)");
        combo.setGeometry({10, 130, 100, 22});
        combo.setItems({"VORTA", "KARVEL"});
        label.setGeometry({160, 30, 200, 18});
        status.setGeometry({5, 0, 300, 26});
        status.setDockedTop(true);
        radioA.setGeometry({160, 60, 80, 22});
        radioB.setGeometry({160, 90, 80, 22});
        window = createWindow(form);
        form.show();
        QApplication::processEvents();
    }

    // The cast relies on createWindow returning a FormWindow behind the QWidget pointer.
    FormView& view() { return static_cast<FormWindow&>(*window).view(); }
    template <class W>
    W* widget(const Control& c) {
        // Unchecked cast: W has to match the control's kind, such as QLineEdit for an Edit or
        // QLabel for a Panel.
        return static_cast<W*>(view().widgetOf(c));
    }
    // Records an event of a control's handlers.
    Control::Handler record(const std::string& what) {
        // The text is captured by value because the handler runs long after record has returned. A
        // click on the button logs "click btGravar".
        return [this, what](Control& c) { events.push_back(what + " " + c.name()); };
    }

    toolkit::Application app;
    toolkit::Form form{app, "FormPrincipal"};
    // The order of these add calls matters: the Tab tests expect the focus to go from edit to box
    // and from box to button.
    Control& edit = form.add("eCodigo", ControlKind::Edit);
    Control& box = form.add("chCalculado", ControlKind::CheckBox);
    Control& button = form.add("btGravar", ControlKind::Button);
    Control& combo = form.add("eLojas", ControlKind::ComboBox);
    Control& label = form.add("lblProduto", ControlKind::Label);
    Control& status = form.add("Panel1", ControlKind::Panel);
    Control& radioA = form.add("cVorta", ControlKind::RadioButton);
    Control& radioB = form.add("cKarvel", ControlKind::RadioButton);
    std::vector<std::string> events;
    // Declared last, so it is destroyed first, while the form it shows and the controls still
    // exist.
    std::unique_ptr<QWidget> window;
};

TEST_F(RendererTest, WidgetsFollowTheModel) {
    edit.setText("1.234,56");
    edit.setAlignment(toolkit::Alignment::Right);
    edit.setReadOnly(true);
    edit.setColor(toolkit::kLockedGrey);
    label.setCaption("PNEU 90/90-18 <PIRELLI>");
    label.setFont({16, true, toolkit::kRed});
    box.setChecked(true);
    button.setEnabled(false);
    combo.setItemIndex(1);
    radioA.setVisible(false);

    auto* line = widget<QLineEdit>(edit);
    EXPECT_EQ(line->text(), "1.234,56");
    EXPECT_TRUE(line->isReadOnly());
    EXPECT_TRUE(line->alignment() & Qt::AlignRight);
    EXPECT_EQ(line->palette().color(QPalette::Base), QColor(0xDD, 0xDD, 0xDD));
    EXPECT_EQ(line->geometry(), QRect(10, 30, 100, 22));
    auto* caption = widget<QLabel>(label);
    EXPECT_EQ(caption->text(), "PNEU 90/90-18 <PIRELLI>");
    // As plain text, "<PIRELLI>" is shown literally instead of being parsed as a markup tag.
    EXPECT_EQ(caption->textFormat(), Qt::PlainText);
    EXPECT_TRUE(caption->font().bold());
    EXPECT_EQ(caption->font().pixelSize(), 16);
    EXPECT_EQ(caption->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_TRUE(widget<QCheckBox>(box)->isChecked());
    EXPECT_FALSE(widget<QPushButton>(button)->isEnabled());
    EXPECT_EQ(widget<QComboBox>(combo)->currentText(), "KARVEL");
    EXPECT_TRUE(widget<QRadioButton>(radioA)->isHidden());
    EXPECT_EQ(window->windowTitle(), "Pravec - Cálculos");

    // New items of the same count replace the old ones.
    combo.setItems({"LUNDRÁ", "TIRSOL"});
    combo.setItemIndex(0);
    // There were two items before and there are two now, so a refresh that only compared counts
    // would still show KARVEL here.
    EXPECT_EQ(widget<QComboBox>(combo)->itemText(1), "TIRSOL");
    EXPECT_EQ(widget<QComboBox>(combo)->currentText(), "LUNDRÁ");
}

TEST_F(RendererTest, ADockedPanelFillsTheTopEdgeAsTheWindowGrows) {
    window->resize(700, 300);
    QApplication::processEvents();
    // The fixture placed the panel at x 5 with width 300. Docking overrides both, giving x 0 and
    // the full 700 pixels, and keeps the height of 26.
    EXPECT_EQ(widget<QLabel>(status)->geometry(), QRect(0, 0, view().width(), 26));
    EXPECT_EQ(view().width(), 700);
}

TEST_F(RendererTest, TypedKeysGoThroughTheModelsHandlers) {
    std::vector<int> keysDown;
    form.onKeyDown = [&](Control*, int& key, toolkit::Shift) { keysDown.push_back(key); };
    // The handler gets the character by reference and swaps it before it reaches the text, so
    // typing "12.5" yields "12,5".
    edit.onKeyPress = [](Control&, char32_t& ch) {
        if (ch == U'.')
            ch = U',';
    };
    form.setFocus(&edit);
    auto* line = widget<QLineEdit>(edit);
    QTest::keyClicks(line, "12.5");
    EXPECT_EQ(edit.text(), "12,5");
    EXPECT_EQ(line->text(), "12,5");
    // The third code is still that of the full stop key: onKeyPress replaced the character, not
    // the key.
    EXPECT_EQ(keysDown, (std::vector<int>{'1', '2', 190, '5'}));
    QTest::keyClick(line, Qt::Key_Backspace);
    EXPECT_EQ(line->text(), "12,");

    // Tab is the model's too: the focus moves in its tab order and the Qt focus follows.
    QTest::keyClick(line, Qt::Key_Tab);
    EXPECT_EQ(form.focused(), &box);
    EXPECT_TRUE(widget<QCheckBox>(box)->hasFocus());
    // Qt delivers Shift+Tab as Key_Backtab, so the test sends it in that form.
    QTest::keyClick(widget<QCheckBox>(box), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(form.focused(), &edit);
}

TEST_F(RendererTest, EveryControlThatTakesTheFocusShowsIt) {
    // One frame widget serves the whole view and moves to whichever control has the focus, so the
    // pointer stays valid through the loop.
    QWidget* frame = view().focusFrame();
    for (Control* c : {&edit, &box, &button, &combo, &radioA}) {
        form.setFocus(c);
        QApplication::processEvents();
        EXPECT_TRUE(frame->isVisible()) << c->name();
        EXPECT_TRUE(frame->geometry().contains(view().widgetOf(*c)->geometry())) << c->name();
        // Guards against a frame so large that it would pass the check above for every control: it
        // may surround the edit only when the edit has the focus.
        EXPECT_FALSE(frame->geometry().contains(view().widgetOf(edit)->geometry()) && c != &edit)
            << c->name();
    }
    // A click on a check box, then Tab: the mark follows the model's focus.
    QTest::mouseClick(widget<QCheckBox>(box), Qt::LeftButton);
    QTest::keyClick(widget<QCheckBox>(box), Qt::Key_Tab);
    EXPECT_EQ(form.focused(), &button);
    EXPECT_TRUE(frame->geometry().contains(widget<QPushButton>(button)->geometry()));
    form.setFocus(nullptr);
    EXPECT_FALSE(frame->isVisible());
}

TEST_F(RendererTest, KeysReachTheFormWhileNoControlHasTheFocus) {
    std::vector<int> keysDown;
    form.onKeyDown = [&](Control* target, int& key, toolkit::Shift) {
        EXPECT_EQ(target, nullptr);
        keysDown.push_back(key);
    };
    form.setFocus(&edit);
    // The edit gets the focus first, so that clearing it has a Qt focus to take away.
    form.setFocus(nullptr);
    EXPECT_FALSE(widget<QLineEdit>(edit)->hasFocus());
    // Qt may have no focus widget at this point; the key then goes to the window itself and must
    // reach the form all the same.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(),
                    Qt::Key_F5);
    EXPECT_EQ(keysDown, std::vector<int>{116});
}

TEST_F(RendererTest, AClickIsMouseDownClickMouseUpOnRelease) {
    button.onMouseDown = record("down");
    button.onClick = record("click");
    button.onMouseUp = record("up");
    auto* pushButton = widget<QPushButton>(button);
    QTest::mousePress(pushButton, Qt::LeftButton);
    // The press alone reports nothing. All three events come together on release, in the order
    // down, click, up.
    EXPECT_TRUE(events.empty());
    QTest::mouseRelease(pushButton, Qt::LeftButton);
    EXPECT_EQ(events, (std::vector<std::string>{"down btGravar", "click btGravar", "up btGravar"}));
    events.clear();
    QTest::mouseClick(pushButton, Qt::RightButton);
    EXPECT_TRUE(events.empty());

    // Check boxes and radio buttons change in the model; the widgets show what it decided.
    QTest::mouseClick(widget<QCheckBox>(box), Qt::LeftButton);
    EXPECT_TRUE(box.checked());
    EXPECT_TRUE(widget<QCheckBox>(box)->isChecked());
    // Starts with radioA chosen, so that clicking radioB must also clear radioA, first in the
    // model and then in its widget.
    radioA.setChecked(true);
    QTest::mouseClick(widget<QRadioButton>(radioB), Qt::LeftButton);
    EXPECT_TRUE(radioB.checked());
    EXPECT_FALSE(radioA.checked());
    EXPECT_FALSE(widget<QRadioButton>(radioA)->isChecked());
}

TEST_F(RendererTest, ClickingIntoAnEditFocusesItAndTypingGoesWhereTheCaretIs) {
    edit.onEnter = record("enter");
    edit.setText("1000123");
    // Puts the caret behind the seventh digit with nothing selected. The position 0 found later
    // can then only come from the click.
    edit.select(7, 0);
    form.setFocus(&button);
    auto* line = widget<QLineEdit>(edit);
    // Two pixels from the left edge lies before the first digit, so the caret lands at 0 and the 9
    // typed next goes in front: "91000123".
    QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(2, line->height() / 2));
    EXPECT_EQ(events, std::vector<std::string>{"enter eCodigo"});
    EXPECT_EQ(form.focused(), &edit);
    EXPECT_EQ(edit.selStart(), 0);
    QTest::keyClick(line, Qt::Key_9);
    EXPECT_EQ(edit.text(), "91000123");
    // Moving the caret is the widget's; the model learns where it went.
    QTest::keyClick(line, Qt::Key_End);
    // The seven original digits and the typed 9 make eight characters, so the end is position 8.
    EXPECT_EQ(edit.selStart(), 8);
    QTest::keyClick(line, Qt::Key_Home, Qt::ShiftModifier);
    // The selection was made backwards from 8 to 0, yet the model holds it as its left end and a
    // length.
    EXPECT_EQ(edit.selStart(), 0);
    EXPECT_EQ(edit.selLength(), 8);
    // Only the focused box shows its selection.
    form.setFocus(&button);
    EXPECT_FALSE(line->hasSelectedText());
}

TEST_F(RendererTest, ChoosingAnItemIsTheModelsChoice) {
    combo.setItemIndex(0);
    combo.onChange = record("change");
    form.setFocus(&combo);
    QTest::keyClick(widget<QComboBox>(combo), Qt::Key_Down);
    EXPECT_EQ(combo.itemIndex(), 1);
    EXPECT_EQ(events, std::vector<std::string>{"change eLojas"});
}

TEST_F(RendererTest, TheWheelNeverTurnsAChoiceBoxAndALetterChoosesByItsFirstLetter) {
    combo.setItems({"", "A", "B", "C", "BB"});
    combo.setItemIndex(1);
    combo.onChange = record("change");
    QComboBox* w = widget<QComboBox>(combo);
    const auto wheel = [&] {
        const QPointF at(10, 10);
        // An angle delta of -120 is one wheel notch downwards, which a plain QComboBox would take
        // as a step to the next item.
        QWheelEvent down(at, w->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &down);
    };
    wheel();  // over the box without the focus
    form.setFocus(&combo);
    wheel();  // and with it
    EXPECT_EQ(combo.itemIndex(), 1);
    EXPECT_EQ(w->currentIndex(), 1);
    EXPECT_TRUE(events.empty());
    // "B", then "B" again for the next item that starts with it, and back.
    for (const int expected : {2, 4, 2}) {
        QTest::keyClick(w, Qt::Key_B);
        EXPECT_EQ(combo.itemIndex(), expected);
        EXPECT_EQ(w->currentIndex(), expected);
    }
    QTest::keyClick(w, Qt::Key_X);  // no item starts with it
    EXPECT_EQ(combo.itemIndex(), 2);
    // One change for each "B"; the wheel turns and the "X" added none.
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(RendererTest, TheQtFocusNeverMovesTheModelsFocus) {
    button.onEnter = record("enter");
    form.setFocus(&edit);
    EXPECT_TRUE(widget<QLineEdit>(edit)->hasFocus());
    // Moves the focus on Qt's side only, past the form, so neither the model's focus nor its
    // onEnter handler may react.
    widget<QPushButton>(button)->setFocus();
    window->activateWindow();
    QApplication::processEvents();
    EXPECT_EQ(form.focused(), &edit);
    EXPECT_TRUE(events.empty());
}

TEST_F(RendererTest, PendingMessagesRunWithoutUserInput) {
    attach(app);
    form.setFocus(&edit);
    bool timerRan = false;
    QTimer::singleShot(0, [&] { timerRan = true; });
    // Both the timer and this key are queued before processMessages runs. It must let the timer
    // fire but hold the key back, so that a user cannot type into a form in the middle of an
    // operation.
    QCoreApplication::postEvent(widget<QLineEdit>(edit),
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, "7"));
    app.processMessages();
    EXPECT_TRUE(timerRan);
    EXPECT_EQ(edit.text(), "");
    // The key waits for the long operation to end, then arrives.
    QCoreApplication::processEvents();
    EXPECT_EQ(edit.text(), "7");
}

TEST_F(RendererTest, TheBusyCursorShowsUntilTheModelIsDone) {
    attach(app);
    app.setCursor(toolkit::Cursor::Busy);
    // Qt keeps override cursors on a stack. Were each Busy call to push one, the single Default
    // below would remove only one and leave the wait cursor showing.
    app.setCursor(toolkit::Cursor::Busy);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    app.setCursor(toolkit::Cursor::Default);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(RendererTest, TheWindowFollowsTheFormAndClosingItClosesTheForm) {
    EXPECT_TRUE(window->isVisible());
    form.onClose = [this](toolkit::Form&) { events.push_back("close"); };
    // Here the close starts at the window and must reach the form, calling onClose once; the
    // second half goes the other way, from the form to its window.
    window->close();
    EXPECT_EQ(events, std::vector<std::string>{"close"});
    EXPECT_FALSE(form.visible());
    EXPECT_FALSE(window->isVisible());

    toolkit::Form main(app, "Principal");
    main.setBorderless(true);
    main.setMaximized(true);
    auto shown = createWindow(main);
    // Creating the window does not show it, even for a maximized form; it appears when the form is
    // shown.
    EXPECT_FALSE(shown->isVisible());
    main.show();
    EXPECT_TRUE(shown->isVisible());
    EXPECT_TRUE(shown->isMaximized());
    EXPECT_TRUE(shown->windowFlags() & Qt::FramelessWindowHint);
    main.close();
    EXPECT_FALSE(shown->isVisible());
}

TEST_F(RendererTest, AScreenshotIsAPngOfTheWindow) {
    QTemporaryDir folder;
    const std::filesystem::path png = folder.filePath("form.png").toStdString();
    // An assertion, because the checks below need the file to exist.
    ASSERT_TRUE(saveScreenshot(*window, png));
    const QImage image(QString::fromStdString(png.string()));
    // Loading the file again shows that it is a readable image, since a failed load gives an empty
    // size.
    EXPECT_EQ(image.size(), window->size());
    EXPECT_GT(std::filesystem::file_size(png), 0u);
}

}  // namespace
}  // namespace pravec::gui
