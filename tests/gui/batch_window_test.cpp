// The batch window as the renderer shows it: the grid follows the list, what a user types into a
// cell reaches the list when the row is left, and a screenshot of the window for a look.

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "batch/tfrm_lote.h"
#include "gui/form_view.h"
#include "gui/form_window.h"
#include "gui/qt_dialogs.h"
#include "gui/renderer.h"
#include "platform/paths.h"
#include "platform/temp_folder.h"
#include "texts_fit.h"

namespace pravec::gui {
namespace {

using batch::ListField;
using batch::ListRecord;

// The expected texts of the tests come from these factors: a price of 189.9 gives NovoPreco1
// 208.89, shown as "208,89", and 169.9 gives "186,89". CodRef keeps the last six digits of the
// code under a leading 1, so 1000123 and 5000123 share the reference 1000123.
ListRecord row(int code, const char* name, double price) {
    ListRecord r;
    r.set(ListField::Codigo, code);
    r.set(ListField::CodRef, code % 1000000 + 1000000);
    r.set(ListField::Produto, name);
    r.set(ListField::Empresa, "VORTA");
    for (int i = 1; i <= 6; ++i)
        r.set(batch::Preco(i), price + i);
    r.set(ListField::NovoPreco1, price * 1.1);
    r.set(ListField::PrecoMinimo, price * 0.8);
    r.set(ListField::PrecoMinimo2, price * 0.9);
    return r;
}

// Builds the form with three rows, its window on top, and helpers that act through the keyboard
// focus as a user would. The tests read both sides: the Qt model for what is shown, csDados for
// what is stored.
class BatchWindowView : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ensureQtApplication(); }
    BatchWindowView() {
        // The redirection is global to the process, so the destructor has to lift it again for the
        // tests that follow.
        platform::redirectFolders(folder.path());
        frm.csDados().append(row(1000123, "PNEU 90/90-18 TRASEIRO PIRELLI PRETO", 189.9));
        frm.csDados().append(row(5000123, "PNEU 90/90-18 TRASEIRO PIRELLI PRETO", 169.9));
        frm.csDados().append(row(1000456, "CAMARA DE AR ARO 18 REFORCADA", 32.5));
        frm.OcultarColunas(true);
        window = createWindow(frm.form());
        frm.form().show();
        // Lets Qt deliver the events of showing, so that a test begins with a window that is laid
        // out and can take focus.
        QApplication::processEvents();
    }
    ~BatchWindowView() override {
        // The window draws the form that frm owns, so it goes first, while the form and the
        // redirected folders are still there.
        window.reset();
        platform::redirectFolders(std::nullopt);
    }
    // The casts are unchecked: they rely on createWindow giving a FormWindow and on DBGrid1 being
    // drawn as a QTableView.
    QTableView* table() {
        return static_cast<QTableView*>(
            static_cast<FormWindow&>(*window).view().widgetOf(frm.control("DBGrid1")));
    }
    // Counts visible editors only, since Qt hides a closed editor at once but deletes it later,
    // and until then it is still a child of the table.
    int openEditors() {
        int open = 0;
        for (const QLineEdit* e : table()->findChildren<QLineEdit*>())
            open += e->isVisible() ? 1 : 0;
        return open;
    }
    // Keys as the clerk types them: each to the widget with the focus.
    static void type(const char* text) {
        // The focus is looked up again for each key: the first one opens an editor in the cell,
        // and the rest have to go to that editor.
        for (const char* ch = text; *ch; ++ch)
            QTest::keyClick(QApplication::focusWidget(), *ch);
    }
    // Runs the pending events after the key, so that the move and the closing of the editor are
    // done before a test looks.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        QApplication::processEvents();
    }
    // The clerk's grid with that cell current, no editor open.
    void selectCell(int row, int col) {
        // Focus goes first to the grid, because type and press send their keys to whatever widget
        // has it.
        frm.form().setFocus(&frm.control("DBGrid1"));
        frm.DBGrid1().setCurrent(row, col);
        QApplication::processEvents();
    }

    platform::test::TempFolder folder;
    toolkit::Application app;
    data::Database database;
    batch::BatchFlags flags;
    // Takes the three members above it, which therefore must be declared earlier; window comes
    // last so that it is also destroyed first.
    batch::TFrmLote frm{app, database, flags};
    std::unique_ptr<QWidget> window;
};

TEST_F(BatchWindowView, TheGridFollowsTheList) {
    QTableView* t = table();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->model()->rowCount(), 3);
    EXPECT_EQ(t->model()->columnCount(), 37);
    EXPECT_EQ(t->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Código"));
    EXPECT_EQ(t->model()->index(0, 24).data().toString(), QStringLiteral("208,89"));
    EXPECT_TRUE(t->isColumnHidden(7)) << "Origem: no column in the layout";
    EXPECT_FALSE(t->isColumnHidden(24));
    t->setColumnWidth(2, 333);  // the clerk widens "Produto"
    // One of three rows goes and two come, so four remain and "GUIDAO" is last, at index 3. The
    // width of 333 set before would be lost if the change of rows rebuilt the columns.
    frm.csDados().erase(1);
    frm.csDados().append(row(1000789, "SELIM", 50));
    frm.csDados().append(row(1000790, "GUIDAO", 60));
    QApplication::processEvents();
    EXPECT_EQ(t->model()->rowCount(), 4);
    EXPECT_EQ(t->model()->index(3, 2).data().toString(), QStringLiteral("GUIDAO"));
    EXPECT_EQ(t->columnWidth(2), 333) << "rows coming and going keep the columns as they are";
    EXPECT_TRUE(t->isColumnHidden(7));
}

TEST_F(BatchWindowView, AKeyInACellEditorHandsItsTextToTheListAndMoves) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int row;
        const char* field;
        bool stored;  // the row is left (or, at the first row, stored all the same)
    };
    // Return, Enter and Down go one row down in the same column. Up has no row above the first and
    // stays, yet stores. Tab and Backtab go to the neighbouring columns of the same row, so the
    // list does not have the value yet.
    const Case cases[] = {
        {Qt::Key_Return, Qt::NoModifier, 1, "NovoPreco1", true},
        {Qt::Key_Enter, Qt::KeypadModifier, 1, "NovoPreco1", true},
        {Qt::Key_Down, Qt::NoModifier, 1, "NovoPreco1", true},
        {Qt::Key_Up, Qt::NoModifier, 0, "NovoPreco1", true},
        {Qt::Key_Tab, Qt::NoModifier, 0, "NovoPreco2", false},
        {Qt::Key_Backtab, Qt::ShiftModifier, 0, "Preco6", false},
    };
    QTableView* t = table();
    toolkit::Grid& grid = frm.DBGrid1();
    const int price = grid.columnIndex("NovoPreco1");
    const ListRecord before = frm.csDados().row(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
        // Drops the edit that a Tab case leaves waiting on the row, then puts the stored row back,
        // so that each case starts from the same value. Without both, one key's result would pass
        // for the next one's.
        grid.cancel();
        frm.csDados().store(0, before);
        selectCell(0, price);
        type("1234,5");
        QWidget* editor = QApplication::focusWidget();
        ASSERT_TRUE(editor && editor != t && t->isAncestorOf(editor)) << "typing opens an editor";
        press(c.key, c.modifiers);
        EXPECT_EQ(openEditors(), 0) << "the editor is closed";
        EXPECT_EQ(QApplication::focusWidget(), t) << "the grid keeps the focus";
        EXPECT_EQ(grid.row(), c.row);
        EXPECT_EQ(grid.col(), grid.columnIndex(c.field));
        EXPECT_EQ(t->currentIndex(), t->model()->index(c.row, grid.columnIndex(c.field)));
        // Holds for all six cases: the grid shows the new price even while the list still has the
        // old one, which the next check tells apart.
        EXPECT_EQ(t->model()->index(0, price).data().toString().toStdString(), "1.234,50");
        EXPECT_EQ(frm.csDados().row(0).number(ListField::NovoPreco1),
                  c.stored ? 1234.5 : before.number(ListField::NovoPreco1));
    }
}

TEST_F(BatchWindowView, TypingOverACellReplacesItsText) {
    QTableView* t = table();
    toolkit::Grid& grid = frm.DBGrid1();
    const int price = grid.columnIndex("NovoPreco1");
    auto shown = [&](int row) {
        return t->model()->index(row, price).data().toString().toStdString();
    };
    selectCell(1, price);
    ASSERT_EQ(shown(1), "186,89");
    type("75");  // over the list's own value
    // Leaving the row stores the 75; coming back then types over a stored value instead of a
    // waiting edit.
    press(Qt::Key_Up);
    EXPECT_EQ(grid.row(), 0);
    press(Qt::Key_Down);
    EXPECT_EQ(shown(1), "75,00");
    type("80");  // over a value just stored
    // Away and back within the row: the 80 is shown but not stored. The 9 typed next must replace
    // it whole, so the list ends with 9 and not with digits of both.
    press(Qt::Key_Tab);
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(shown(1), "80,00");
    type("9");  // over an edit waiting for the row to be left
    press(Qt::Key_Return);
    EXPECT_EQ(frm.csDados().row(1).number(ListField::NovoPreco1), 9);
    EXPECT_EQ(shown(1), "9,00");
}

TEST_F(BatchWindowView, ARefusedTextIsToldOnceAndStaysInItsEditor) {
    app.setDialogs(std::make_shared<QtDialogs>());
    QStringList told;
    QTimer reader;  // reads and closes every message box shown
    // A message box runs its own event loop and holds up the key press that raised it until it is
    // closed. The timer still fires inside that loop; without it the test would wait forever.
    QObject::connect(&reader, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            told << box->text();
            box->accept();
        }
    });
    reader.start(5);
    QTableView* t = table();
    const int price = frm.DBGrid1().columnIndex("NovoPreco1");
    selectCell(0, price);
    type("12a");
    QWidget* editor = QApplication::focusWidget();
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Down, Qt::Key_Tab}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        told.clear();
        QTest::keyClick(editor, key);
        // Several turns of the 5 ms timer, so that a message told a second time is also read and
        // makes the list below one entry too long.
        QTest::qWait(30);
        EXPECT_EQ(told, QStringList{"Lista do lote, linha 1, coluna Novo Preço 1: '12a' não é um "
                                    "valor numérico válido"});
        // Asks the window for its focus widget, not the application, as the application has none
        // while the window is inactive, which it can be after a message box.
        ASSERT_EQ(t->window()->focusWidget(), editor) << "the editor stays open on the text";
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(qobject_cast<QLineEdit*>(editor)->text(), QStringLiteral("12a"));
        EXPECT_EQ(frm.DBGrid1().row(), 0);
        EXPECT_FALSE(frm.DBGrid1().modified());
    }
    QTest::keyClick(editor, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(t->window()->focusWidget(), t);
    EXPECT_EQ(t->model()->index(0, price).data().toString().toStdString(), "208,89");
    // told was last cleared before the Tab, so its single entry is the Tab's message and Esc has
    // added none.
    EXPECT_TRUE(told.size() == 1) << "Esc tells nothing";
}

TEST_F(BatchWindowView, EveryTextShowsWhole) {
    // A long count and the panel shown make the window as full as it gets in this test. Comparing
    // with an empty list makes a failure print the texts that are cut.
    frm.control("eQtd").setCaption("Qtd.: 200000");
    frm.control("Panel2").show();
    QApplication::processEvents();
    EXPECT_EQ(test::cutTexts(static_cast<FormWindow&>(*window).view()), std::vector<std::string>{});
}

TEST_F(BatchWindowView, Screenshot) {
    frm.control("eValor").setText("5");
    frm.control("eQtd").setCaption("Qtd.: 3");
    frm.control("Panel2").show();
    QApplication::processEvents();
    EXPECT_TRUE(saveScreenshot(*window, PRAVEC_BATCH_SCREENSHOT));
    // No pixel is compared; the size is only a floor against an empty or nearly empty picture.
    EXPECT_GT(std::filesystem::file_size(PRAVEC_BATCH_SCREENSHOT), 10000u);
}

}  // namespace
}  // namespace pravec::gui
