// The main window as the renderer shows it, written as a PNG into the build folder.

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <filesystem>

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
    auto widget = createWindow(window.form());
    window.form().setMaximized(false);
    window.form().show();
    QApplication::processEvents();
    EXPECT_TRUE(saveScreenshot(*widget, PRAVEC_SCREENSHOT));
    EXPECT_GT(std::filesystem::file_size(PRAVEC_SCREENSHOT), 10000u);
}

}  // namespace
}  // namespace pravec::gui
