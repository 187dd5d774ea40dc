// The main window as the renderer shows it, written as a PNG into the build folder, and keys that
// the clerk types into its widgets.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <filesystem>

#include "gui/form_view.h"
#include "gui/form_window.h"
#include "gui/renderer.h"
#include "mainwindow/form_principal.h"
#include "toolkit/application.h"

namespace pravec::gui {
namespace {

TEST(MainWindowScreenshot, ShowsTheSheet) {
    ensureQtApplication();
    toolkit::Application app;
    mainwindow::TFormPrincipal window(app);
    window.form().setCaption("Pravec");
    window.sheet().clear();
    window.sheet().eLojas().setItemIndex(0);
    window.sheet().eCodigo().setText("1000123");
    window.form().control("lblCodigo").setCaption("1000123 ");
    window.form().control("lblProduto").setCaption("PNEU 90/90-18 TRAS PIRELLI");
    window.form()
        .control("lblItens")
        .setCaption(
            "ESTOQUE: 12  -  EMBALAGEM: 1  -  COR:   -  FILO: M  -  TIPO: P  -  ORIGEM: 0  -  "
            "CST ICMS: 60  -  CST PIS/COFINS: 01  ");
    window.sheet().setValue(pricing::Field::ePedido, 1234.5);
    window.sheet().setValue(pricing::Field::VlCalculado1, 189.9);
    // An imported product's dollar quotations, and the focus where a click left it.
    window.form().control("eDolar").show();
    window.form().control("chFora").setFocus();
    auto widget = createWindow(window.form());
    window.form().setMaximized(false);
    window.form().show();
    QApplication::processEvents();
    EXPECT_TRUE(saveScreenshot(*widget, PRAVEC_SCREENSHOT));
    EXPECT_GT(std::filesystem::file_size(PRAVEC_SCREENSHOT), 10000u);
}

TEST(MainWindowKeys, BackspaceDeletesInTheFieldItWasPressedInBeforeTheFocusMoves) {
    ensureQtApplication();
    toolkit::Application app;
    mainwindow::TFormPrincipal window(app);
    pricing::CalculationSheet& sheet = window.sheet();
    auto widget = createWindow(window.form());
    window.form().show();
    QApplication::processEvents();
    FormView& view = static_cast<FormWindow&>(*widget).view();

    std::vector<std::string> seen;
    toolkit::Control& term = sheet.control(pricing::Field::VlCalculado3);
    term.onExit = [&](toolkit::Control& c) { seen.push_back(c.text()); };
    sheet.setValue(pricing::Field::VlCalculado3, 31.9);
    view.input().focus(term);
    auto* line = static_cast<QLineEdit*>(view.widgetOf(term));
    QTest::keyClick(line, Qt::Key_Backspace);
    EXPECT_EQ(seen, std::vector<std::string>{"0,00"});
    EXPECT_EQ(line->text(), "0,00");
    EXPECT_EQ(window.form().focused(), &sheet.control(pricing::Field::VlCalculado2));
    EXPECT_TRUE(view.widgetOf(sheet.control(pricing::Field::VlCalculado2))->hasFocus());

    // Letters never reach a price.
    QTest::keyClicks(
        static_cast<QLineEdit*>(view.widgetOf(sheet.control(pricing::Field::VlCalculado2))),
        "ab12x3");
    EXPECT_EQ(sheet.control(pricing::Field::VlCalculado2).text(), "123");
}

}  // namespace
}  // namespace pravec::gui
