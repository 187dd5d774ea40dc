// The Qt dialogs: message boxes, the input box, the open-file dialog and modal forms, and what
// they do to the activation of the window below them.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <functional>

#include "batch/tfrm_lote.h"
#include "gui/form_view.h"
#include "gui/form_window.h"
#include "gui/qt_dialogs.h"
#include "gui/renderer.h"
#include "saving/form_flags.h"
#include "texts_fit.h"
#include "toolkit/application.h"
#include "toolkit/form.h"

namespace pravec::gui {
namespace {

using toolkit::Button;
using toolkit::Buttons;
using toolkit::Control;
using toolkit::ControlKind;
using toolkit::MessageType;
using toolkit::ModalResult;

// Acts on the dialog once its loop runs; a dialog of another kind fails the test and is closed.
template <class Dialog>
void whenShown(std::function<void(Dialog&)> act) {
    // Has to be called before the dialog is opened, since the call that opens it blocks. The timer
    // then fires in the dialog's own loop. It serves one dialog, so each further one needs its own
    // call. act is copied because the timer outlives this function.
    QTimer::singleShot(0, [act] {
        QWidget* shown = QApplication::activeModalWidget();
        if (auto* dialog = dynamic_cast<Dialog*>(shown)) {
            act(*dialog);
        } else {
            ADD_FAILURE() << "no dialog of the expected kind is shown";
            // Closing the unexpected dialog ends its loop; otherwise the failed test would hang
            // instead of reporting.
            if (shown)
                shown->close();
        }
    });
}

// The order of the buttons in a box depends on the platform's style, so they are compared sorted;
// expected lists must be written in that order, as "Cancelar", "Não", "Sim".
QStringList sortedTexts(const QList<QAbstractButton*>& buttons) {
    QStringList texts;
    for (const QAbstractButton* b : buttons)
        texts << b->text();
    texts.sort();
    return texts;
}

class DialogsTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ensureQtApplication(); }

    toolkit::Application app;
    QtDialogs dialogs;
};

TEST_F(DialogsTest, MessageBoxesSpeakPortugueseAndAnswerWithTheButtonPressed) {
    struct Case {
        Buttons buttons;
        MessageType type;
        QStringList texts;
        QMessageBox::Icon icon;
        const char* press;  // a button's text, or null for Esc
        Button expected;
    };
    const Case cases[] = {
        {Buttons::Ok, MessageType::Information, {"OK"}, QMessageBox::Information, "OK", Button::Ok},
        {Buttons::YesNo,
         MessageType::Confirmation,
         {"Não", "Sim"},
         QMessageBox::Question,
         "Não",
         Button::No},
        {Buttons::YesNo,
         MessageType::Error,
         {"Não", "Sim"},
         QMessageBox::Critical,
         nullptr,
         Button::No},
        {Buttons::YesNoCancel,
         MessageType::Warning,
         {"Cancelar", "Não", "Sim"},
         QMessageBox::Warning,
         nullptr,
         Button::Cancel},
        {Buttons::OkCancel,
         MessageType::Information,
         {"Cancelar", "OK"},
         QMessageBox::Information,
         "OK",
         Button::Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texts.join(' ').toStdString());
        // Capturing the case by reference holds because message does not return before the box is
        // closed, and so not before this has run.
        whenShown<QMessageBox>([&c](QMessageBox& box) {
            EXPECT_EQ(sortedTexts(box.buttons()), c.texts);
            EXPECT_EQ(box.icon(), c.icon);
            // Esc is the cautious answer: No where there is no Cancel, otherwise Cancel.
            if (!c.press) {
                QTest::keyClick(&box, Qt::Key_Escape);
                return;
            }
            // The text must match a button exactly, for a box in which nothing is pressed stays
            // open and blocks the test.
            for (QAbstractButton* b : box.buttons()) {
                if (b->text() == c.press)
                    b->click();
            }
        });
        // The default button plays no part here, as each case answers by a click or by Esc; the
        // next test covers it.
        EXPECT_EQ(dialogs.message("Gravar?", c.type, c.buttons, {}, Button::Ok), c.expected);
    }
}

TEST_F(DialogsTest, EnterPressesTheDefaultButtonThatTheCallerGave) {
    struct Case {
        Buttons buttons;
        Button defaultButton;
    };
    // Yes and No are both tried as the default of the same box, which shows that Enter follows the
    // argument and not the place of the button.
    const Case cases[] = {
        {Buttons::YesNo, Button::No},       {Buttons::YesNo, Button::Yes},
        {Buttons::YesNoCancel, Button::No}, {Buttons::OkCancel, Button::Cancel},
        {Buttons::Ok, Button::Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.defaultButton));
        whenShown<QMessageBox>([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); });
        EXPECT_EQ(dialogs.message("Deseja calcular todos os 3 itens?", MessageType::Confirmation,
                                  c.buttons, "Confirmação", c.defaultButton),
                  c.defaultButton);
    }
}

TEST_F(DialogsTest, EnterOnTheQuestionOfAWindowKeepsWhatItWouldChange) {
    // Ties the application to Qt, so that the question asked by the form comes up as a
    // QMessageBox.
    attach(app);
    data::Database database;
    batch::BatchFlags flags;
    batch::TFrmLote frm(app, database, flags);
    frm.csDados().append(batch::ListRecord{});
    auto window = createWindow(frm.form());
    frm.form().show();
    QApplication::processEvents();
    whenShown<QMessageBox>([](QMessageBox& box) {
        EXPECT_EQ(box.text(), "Confirma limpar lista ativa?");
        QTest::keyClick(&box, Qt::Key_Return);
    });
    // Returns only after the box has been answered. The one row is still there afterwards, so
    // Enter did not confirm the clearing.
    frm.Button2Click();
    EXPECT_EQ(frm.csDados().count(), 1);
}

TEST_F(DialogsTest, AMessageBreaksLinesAtCarriageReturnsUnderItsTypesTitle) {
    // Each carriage return becomes one line feed, so two in a row leave a blank line. The caller
    // gives an empty title, and the box takes the one that belongs to its type.
    whenShown<QMessageBox>([](QMessageBox& box) {
        EXPECT_EQ(box.text(), "Código não encontrado\n\nPara mais informações");
        EXPECT_EQ(box.windowTitle(), "Confirmação");
        box.accept();
    });
    dialogs.message("Código não encontrado\r\rPara mais informações", MessageType::Confirmation,
                    Buttons::Ok, {}, Button::Ok);
}

TEST_F(DialogsTest, TheInputBoxGivesTheTextOrNothingWhenCancelled) {
    whenShown<QInputDialog>([](QInputDialog& box) {
        EXPECT_EQ(box.textValue(), "10");
        EXPECT_TRUE(sortedTexts(box.findChildren<QAbstractButton*>()).contains("Cancelar"));
        box.setTextValue("25");
        box.accept();
    });
    EXPECT_EQ(dialogs.inputBox("Quantidade", "Informe a quantidade", "10"), "25");
    // Cancelling gives no value at all, which a caller can tell from a text left empty.
    whenShown<QInputDialog>([](QInputDialog& box) { box.reject(); });
    EXPECT_EQ(dialogs.inputBox("Quantidade", "Informe a quantidade", "10"), std::nullopt);
}

TEST_F(DialogsTest, TheOpenFileDialogFiltersByTheGivenPatterns) {
    QTemporaryDir folder;
    const QString file = folder.filePath("lista.xlsx");
    // A real file, as a dialog for opening refuses a name that does not exist when it asks for
    // existing files.
    std::ofstream(file.toStdString()) << "x";
    whenShown<QFileDialog>([&file](QFileDialog& box) {
        EXPECT_EQ(box.nameFilters(), (QStringList{"Planilhas (*.xls *.xlsx)", "Todos (*.*)"}));
        box.selectFile(file);
        // accept is protected in QFileDialog but public in QDialog. Being virtual, the call
        // through the base still runs the file dialog's own version.
        static_cast<QDialog&>(box).accept();
    });
    EXPECT_EQ(dialogs.openFile("Importar", "Planilhas|*.xls;*.xlsx|Todos|*.*",
                               folder.path().toStdString()),
              std::filesystem::path(file.toStdString()));
}

TEST_F(DialogsTest, QtsOwnTextsSpeakPortuguese) {
    attach(app);
    // translate gives the source text back when it finds no translation, so any other result shows
    // that one is installed.
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "New Folder"), "New Folder");
}

// Description and patterns alternate between the bars; semicolons within a pattern list become
// blanks, and Qt's ";;" parts one filter from the next.
TEST(QtFileFilter, PairsDescriptionsWithTheirPatterns) {
    EXPECT_EQ(qtFileFilter("Listas|*.xml"), "Listas (*.xml)");
    EXPECT_EQ(qtFileFilter("Planilhas|*.xls;*.xlsx|Todos|*.*"),
              "Planilhas (*.xls *.xlsx);;Todos (*.*)");
    // A description without patterns is dropped; no filter shows every file.
    EXPECT_EQ(qtFileFilter("Listas|*.xml|Sobra"), "Listas (*.xml)");
    EXPECT_EQ(qtFileFilter(""), "");
}

// A modal form: a value, an OK button, and a button whose handler closes the form.
class ModalFormTest : public DialogsTest {
  protected:
    // Wires the two ways out that the tests compare: ok carries a modal result, while quit has
    // none and closes the form from its handler. The counters record how often the form was
    // activated and closed.
    ModalFormTest() {
        form.setCaption("Flags");
        form.setGeometry({0, 0, 300, 120});
        value.setGeometry({10, 10, 100, 22});
        ok.setGeometry({10, 50, 80, 26});
        ok.setModalResult(ModalResult::Ok);
        quit.setGeometry({100, 50, 80, 26});
        quit.onClick = [this](Control&) { form.close(); };
        form.onActivate = [this](toolkit::Form&) { ++activations; };
        form.onClose = [this](toolkit::Form&) { ++closes; };
    }

    template <class W>
    static W* widgetIn(ModalFormDialog& dialog, const Control& c) {
        // The cast is unchecked, so W must fit the control's kind: QLineEdit for an Edit,
        // QPushButton for a Button.
        return static_cast<W*>(dialog.view().widgetOf(c));
    }

    // Declared before the controls, which are references to what form.add gives back and are
    // initialised in this order.
    toolkit::Form form{app, "FormFlags"};
    Control& value = form.add("eValor", ControlKind::Edit);
    Control& ok = form.add("btOk", ControlKind::Button);
    Control& quit = form.add("btFechar", ControlKind::Button);
    int activations = 0;
    int closes = 0;
};

TEST_F(ModalFormTest, RunsUntilAButtonGivesItsResult) {
    whenShown<ModalFormDialog>([this](ModalFormDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Flags");
        // Sets the focus through the form's control, then types into the widget that shows it; the
        // text must come back to the control, which is read after the dialog has gone.
        value.setFocus();
        QTest::keyClicks(widgetIn<QLineEdit>(dialog, value), "5");
        QTest::mouseClick(widgetIn<QPushButton>(dialog, ok), Qt::LeftButton);
    });
    EXPECT_EQ(dialogs.showModal(form), ModalResult::Ok);
    EXPECT_EQ(value.text(), "5");
    EXPECT_FALSE(form.visible());
    // A result given by a button also closes the form, once, and hides it.
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(activations, 1);
}

TEST_F(ModalFormTest, ClosingTheFormAnswersCancel) {
    // By a handler of the form.
    whenShown<ModalFormDialog>([this](ModalFormDialog& dialog) {
        QTest::mouseClick(widgetIn<QPushButton>(dialog, quit), Qt::LeftButton);
    });
    EXPECT_EQ(dialogs.showModal(form), ModalResult::Cancel);
    // By the title bar's close button.
    whenShown<ModalFormDialog>([](ModalFormDialog& dialog) { dialog.close(); });
    EXPECT_EQ(dialogs.showModal(form), ModalResult::Cancel);
    // One close for each of the two dialogs, so neither way out fires onClose twice or leaves it
    // out.
    EXPECT_EQ(closes, 2);
    EXPECT_FALSE(form.visible());
}

TEST_F(DialogsTest, TheFlagsDialogIsAFixedDialogThatTheKeyboardCompletes) {
    saving::TFormFlags flags(app);
    flags.show({{1, 2, 3, 4, 5, 6}, "B"});
    whenShown<ModalFormDialog>([&flags](ModalFormDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Flags");
        EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
        // Equal minimum and maximum sizes are what makes the dialog fixed.
        EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
        EXPECT_EQ(dialog.windowType(), Qt::Dialog);
        EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinMaxButtonsHint);
        EXPECT_EQ(test::cutTexts(dialog.view()), std::vector<std::string>{});
        toolkit::Form& form = flags.form();
        ASSERT_EQ(form.focused(), &flags.eFlag(0));
        // Looked up anew for each use, because every Enter may move the focus to another control.
        const auto focusedWidget = [&] { return dialog.view().widgetOf(*form.focused()); };
        // The letter is refused and the digits replace the 1 that the box held, so the first flag
        // ends as 912, not 1912.
        QTest::keyClicks(focusedWidget(), "9A12");
        // Enter goes from box to box, to the letter and to "Ok", and presses it.
        for (int i = 0; i < 8 && dialog.isVisible(); ++i)
            QTest::keyClick(focusedWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(dialogs.showModal(flags.form()), ModalResult::Ok);
    const saving::FlagSet v = flags.values();
    EXPECT_EQ(v.flags, (std::array<int, 6>{912, 2, 3, 4, 5, 6}));
    EXPECT_EQ(v.abc, "B");
}

TEST_F(ModalFormTest, OtherWindowsDeactivateTheWindowBelowAMessageBoxDoesNot) {
    attach(app);
    toolkit::Form main(app, "FormPrincipal");
    int mainActivations = 0;
    main.onActivate = [&](toolkit::Form&) { ++mainActivations; };
    auto window = createWindow(main);
    main.show();
    QApplication::processEvents();
    // The baseline for the counts below: showing the window has activated the form once.
    ASSERT_EQ(mainActivations, 1);
    // Qt activates the window either way; whether the form hears of it depends on what took the
    // activation before, and that is what the three steps vary.
    auto backToMain = [&] {
        window->activateWindow();
        QApplication::processEvents();
    };

    // The message box leaves the count at 1, as if the form had never lost its activation.
    whenShown<QMessageBox>([](QMessageBox& box) { box.accept(); });
    app.dialogs().information("Escolha uma loja");
    backToMain();
    EXPECT_EQ(mainActivations, 1);

    // A modal form does count as another window, so coming back raises the count to 2.
    whenShown<ModalFormDialog>([this](ModalFormDialog& dialog) {
        QTest::mouseClick(widgetIn<QPushButton>(dialog, ok), Qt::LeftButton);
    });
    EXPECT_EQ(app.dialogs().showModal(form), ModalResult::Ok);
    backToMain();
    EXPECT_EQ(mainActivations, 2);

    // The host's own window taking over counts too.
    QWidget host;
    // A plain widget that no toolkit form stands behind; returning from it makes the count 3.
    host.show();
    host.activateWindow();
    QApplication::processEvents();
    backToMain();
    EXPECT_EQ(mainActivations, 3);
}

}  // namespace
}  // namespace pravec::gui
