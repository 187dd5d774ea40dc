// The main window as the renderer shows it, written as PNGs into the build folder (the sheet with
// the footer of an imported demo product at the head store, and the purchases panel "Rodapé Geral"
// over it; the preview of a batch list), and keys that the clerk types into its widgets.

#include <gtest/gtest.h>

#include <unistd.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <filesystem>
#include <map>
#include <string>

#include "batch/list_file.h"
#include "batch/preview.h"
#include "batch/run.h"
#include "batch/tfrm_lote.h"
#include "data/database.h"
#include "demo/demo_installation.h"
#include "gui/form_view.h"
#include "gui/form_window.h"
#include "gui/renderer.h"
#include "mainwindow/form_principal.h"
#include "platform/paths.h"
#include "toolkit/application.h"
#include "toolkit/scripted_dialogs.h"
#include "toolkit/user_input.h"

namespace pravec::gui {
namespace {

// The demo's imported part of the motorcycle line: dollar quotations, sales in every window of
// the footer, arrivals.
constexpr int kImportedPart = 1000016;

class DemoFolder {
  public:
    DemoFolder()
        : path(std::filesystem::temp_directory_path() /
               ("pravec-screenshot-" + std::to_string(getpid()))),
          installation(demo::createInstallation(path, demo::DemoSize::small(), 1)) {}
    ~DemoFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
    demo::Installation installation;
};

// Everything the clerk reads outside the purchases panel: each control's text, caption and mark.
std::map<std::string, std::string> shownOutsidePanel(const toolkit::Form& form) {
    const toolkit::Control& panel = form.control("panCompras");
    std::map<std::string, std::string> shown;
    for (const auto& c : form.controls()) {
        bool inPanel = false;
        for (const toolkit::Control* p = c.get(); p && !inPanel; p = p->parent())
            inPanel = p == &panel;
        if (!inPanel)
            shown[c->name()] = c->text() + "|" + c->caption() + (c->checked() ? "|x" : "|");
    }
    return shown;
}

TEST(MainWindowScreenshot, ShowsTheSheetWithItsFootersAndEscGoesBackFromRodapeGeral) {
    ensureQtApplication();
    const DemoFolder demo;
    platform::redirectFolders(demo.path);
    data::Database config;
    config.ReadDatabaseConfig(demo.installation.dbconfig);

    toolkit::Application app;
    mainwindow::TFormPrincipal window(app);
    toolkit::UserInput input(window.form());
    auto widget = createWindow(window.form());
    // The window at its own size: the offscreen screen is smaller.
    window.form().setMaximized(false);
    window.open("Pravec", config.StorePath(data::kHeadStore), demo::DemoOptions{}.userName, "");
    input.click(window.form().control("eRodape"));
    input.typeInto(window.sheet().eCodigo(), std::to_string(kImportedPart));
    input.pressEnter();
    ASSERT_TRUE(window.state().ProductLoaded);
    EXPECT_TRUE(window.form().control("eDolar").visible());
    // The focus where a click left it.
    window.form().control("chFora").setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(saveScreenshot(*widget, PRAVEC_SCREENSHOT_DIR "/main_window.png"));

    toolkit::Form& form = window.form();
    toolkit::Control& rodapeGeral = form.control("Button7");
    input.typeInto(window.sheet().eDataEntrada(), "02/03/2024");
    input.focus(rodapeGeral);  // where the click puts it
    const auto before = shownOutsidePanel(form);
    input.click(rodapeGeral);
    EXPECT_TRUE(form.control("panCompras").visible());
    QApplication::processEvents();
    const FormView& shown = static_cast<FormWindow&>(*widget).view();
    QWidget* panel = shown.widgetOf(form.control("panCompras"));
    for (const char* below : {"btHistorico", "VlCalculado1"}) {
        QWidget* at = panel->parentWidget()->childAt(
            shown.widgetOf(form.control(below))->geometry().center());
        EXPECT_TRUE(at == panel || panel->isAncestorOf(at)) << below << " shows through the panel";
    }
    EXPECT_TRUE(saveScreenshot(*widget, PRAVEC_SCREENSHOT_DIR "/main_window_rodape_geral.png"));
    for (const char* png : {"/main_window.png", "/main_window_rodape_geral.png"})
        EXPECT_GT(std::filesystem::file_size(PRAVEC_SCREENSHOT_DIR + std::string(png)), 10000u);

    // Under the panel nothing has the focus, and the keys that move it move nothing; Esc goes
    // back to the calculation as it was, the footer of its store and the focus included.
    FormView& view = static_cast<FormWindow&>(*widget).view();
    auto key = [&](Qt::Key k) {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : &view, k);
        QApplication::processEvents();
    };
    for (Qt::Key k : {Qt::Key_Tab, Qt::Key_Backspace, Qt::Key_Return}) {
        key(k);
        EXPECT_EQ(form.focused(), nullptr) << QKeySequence(k).toString().toStdString();
        EXPECT_FALSE(view.focusFrame()->isVisible());
    }
    key(Qt::Key_Escape);
    EXPECT_FALSE(form.control("panCompras").visible());
    EXPECT_EQ(form.focused(), &rodapeGeral);
    EXPECT_TRUE(view.focusFrame()->isVisible());
    EXPECT_EQ(shownOutsidePanel(form), before);
    widget.reset();
    platform::redirectFolders(std::nullopt);
}

// "Simular" on a list of demo products at the head store: the result view, written as a PNG.
TEST(MainWindowScreenshot, ThePreviewOfABatchList) {
    ensureQtApplication();
    const DemoFolder demo;
    platform::redirectFolders(demo.path);
    data::Database config;
    config.ReadDatabaseConfig(demo.installation.dbconfig);

    toolkit::Application app;
    auto dialogs = std::make_shared<toolkit::ScriptedDialogs>();
    app.setDialogs(dialogs);
    mainwindow::TFormPrincipal window(app);
    toolkit::UserInput input(window.form());
    window.open("Pravec", config.StorePath(data::kHeadStore), demo::DemoOptions{}.userName, "");
    // The tyre at 850, a part 12 % below its price with a promotion flag, a row without a price,
    // and two parts far below their costs.
    std::vector<batch::ListRecord> rows;
    for (auto [code, price] : {std::pair{1000001, 850.0},
                               {1000002, 720.0},
                               {1000003, 0.0},
                               {1000004, 1.0},
                               {1000005, 0.5}}) {
        batch::ListRecord& r = rows.emplace_back();
        r.set(batch::ListField::Codigo, code);
        r.set(batch::ListField::CodRef, code);
        r.set(batch::ListField::Empresa, "VORTA");
        if (price > 0)
            r.set(batch::ListField::NovoPreco1, price);
    }
    rows[1].set(batch::ListField::Flag1, "2");
    const auto list = demo.path / "reajuste.xml";
    batch::SaveListFile(rows, list);
    window.batchRunner().PreviewShown = [&](batch::PreviewView& view) {
        auto widget = createWindow(view.form());
        view.form().show();
        QApplication::processEvents();
        EXPECT_TRUE(saveScreenshot(*widget, PRAVEC_SCREENSHOT_DIR "/batch_preview.png"));
    };
    dialogs->answerModal([&](toolkit::Form& f) {
        toolkit::UserInput in(f);
        dialogs->answerFile(list);
        in.click(f.control("Button4"));
        batch::LibraryBatchFlags().LoteAplicarPrecos = true;
        in.click(f.control("btSimular"));
        in.click(f.control("btFechar"));
        return toolkit::ModalResult::Cancel;
    });
    dialogs->answerModal([](toolkit::Form& f) {
        toolkit::UserInput(f).click(f.control("btFechar"));
        return toolkit::ModalResult::Cancel;
    });
    input.click(window.form().control("Button5"));
    EXPECT_GT(std::filesystem::file_size(PRAVEC_SCREENSHOT_DIR "/batch_preview.png"), 10000u);
    platform::redirectFolders(std::nullopt);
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
