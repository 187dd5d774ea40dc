// The batch window as the renderer shows it: the grid follows the list, what a user types into a
// cell reaches the list when the row is left, and a screenshot of the window for a look.

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <filesystem>

#include "batch/tfrm_lote.h"
#include "gui/form_view.h"
#include "gui/form_window.h"
#include "gui/renderer.h"
#include "platform/paths.h"
#include "platform/temp_folder.h"

namespace pravec::gui {
namespace {

using batch::ListField;
using batch::ListRecord;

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

class BatchWindowView : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ensureQtApplication(); }
    BatchWindowView() {
        platform::redirectFolders(folder.path());
        frm.csDados().append(row(1000123, "PNEU 90/90-18 TRASEIRO PIRELLI PRETO", 189.9));
        frm.csDados().append(row(5000123, "PNEU 90/90-18 TRASEIRO PIRELLI PRETO", 169.9));
        frm.csDados().append(row(1000456, "CAMARA DE AR ARO 18 REFORCADA", 32.5));
        frm.OcultarColunas(true);
        window = createWindow(frm.form());
        frm.form().show();
        QApplication::processEvents();
    }
    ~BatchWindowView() override {
        window.reset();
        platform::redirectFolders(std::nullopt);
    }
    QTableView* table() {
        return static_cast<QTableView*>(
            static_cast<FormWindow&>(*window).view().widgetOf(frm.control("DBGrid1")));
    }

    platform::test::TempFolder folder;
    toolkit::Application app;
    data::Database database;
    batch::BatchFlags flags;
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
    frm.csDados().erase(1);
    frm.csDados().append(row(1000789, "SELIM", 50));
    frm.csDados().append(row(1000790, "GUIDAO", 60));
    QApplication::processEvents();
    EXPECT_EQ(t->model()->rowCount(), 4);
    EXPECT_EQ(t->model()->index(3, 2).data().toString(), QStringLiteral("GUIDAO"));
    EXPECT_EQ(t->columnWidth(2), 333) << "rows coming and going keep the columns as they are";
    EXPECT_TRUE(t->isColumnHidden(7));
}

TEST_F(BatchWindowView, ACellTypedInPlaceIsStoredWhenTheRowIsLeft) {
    QTableView* t = table();
    frm.form().setFocus(&frm.control("DBGrid1"));
    frm.DBGrid1().setCurrent(0, frm.DBGrid1().columnIndex("NovoPreco1"));
    QApplication::processEvents();
    QTest::keyClick(t, Qt::Key_7);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, t) << "typing opens the cell's editor";
    QTest::keyClicks(editor, "5,5");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();  // the editor hands its text over from the event queue
    EXPECT_TRUE(frm.DBGrid1().modified());
    EXPECT_EQ(frm.csDados().row(0).number(ListField::NovoPreco1), 189.9 * 1.1);
    QTest::keyClick(t, Qt::Key_Down);
    EXPECT_EQ(frm.DBGrid1().row(), 1);
    EXPECT_EQ(frm.csDados().row(0).number(ListField::NovoPreco1), 75.5);
}

TEST_F(BatchWindowView, Screenshot) {
    frm.control("eValor").setText("5");
    frm.control("eQtd").setCaption("Qtd.: 3");
    frm.control("Panel2").show();
    QApplication::processEvents();
    EXPECT_TRUE(saveScreenshot(*window, PRAVEC_BATCH_SCREENSHOT));
    EXPECT_GT(std::filesystem::file_size(PRAVEC_BATCH_SCREENSHOT), 10000u);
}

}  // namespace
}  // namespace pravec::gui
