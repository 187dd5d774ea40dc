// The configuration dialog as a real modal dialog: Enter and Esc reach the form, "Ok" writes and
// closes it; and a screenshot of it filled as the import fills it, in the build folder.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "config/form_config.h"
#include "gui/form_view.h"
#include "gui/form_window.h"
#include "gui/qt_dialogs.h"
#include "gui/renderer.h"
#include "platform/temp_folder.h"
#include "texts_fit.h"
#include "toolkit/application.h"

namespace pravec::gui {
namespace {

// Fills the column form with one fixed layout and drives it twice: through ShowModal, with the
// user's input queued beforehand, and in a ModalFormDialog built by hand for a picture. The modal
// test then reads the ini file back into a fresh layout, so what it compares has passed from the
// layout through the form and the file. The fixture gives each test its own folder and toolkit
// application.
config::ImportLayout sampleLayout() {
    config::ImportLayout l;
    l.LinhaCabecalho = 1;
    l.NumeroAba = 1;
    l.ColCodigo = "A";
    l.ColEmpresa = "B";
    l.ColFlag[0] = "F";
    l.ColCompras = {"H", "I", "J"};
    l.TabNormal.ColPreco = {"C", "", "", "", "", ""};
    l.Tab50000.ColPreco = {"D", "", "", "", "", ""};
    l.Tab50000.ColQuantidade = "E";
    l.Tab50000.TemPrecos = true;
    l.Tab70000.ColPreco = {"K", "L", "M", "", "", ""};
    l.Tab70000.ColEntraSaiTabela = "N";
    l.Tab70000.RegraPrecoCalculo = 1;
    return l;
}

class FormConfigDialogTest : public ::testing::Test {
  protected:
    // Runs before the first fixture object is built, so the Qt application exists when the
    // constructor calls attach.
    static void SetUpTestSuite() { ensureQtApplication(); }
    FormConfigDialogTest() { attach(app); }

    platform::test::TempFolder folder;
    toolkit::Application app;
};

TEST_F(FormConfigDialogTest, EnterMovesOnAndOkWritesAndCloses) {
    const auto file = folder.path() / "config_columns.ini";
    config::TFormConfig dialog(app, file);
    dialog.Preencher(sampleLayout());
    // ShowModal blocks until the dialog closes, so the steps are queued first. The zero timer
    // fires inside the dialog's own event loop, when activeModalWidget can find it.
    QTimer::singleShot(0, [&] {
        auto* shown = dynamic_cast<ModalFormDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->windowFlags() & Qt::FramelessWindowHint);
        QWidget* first = shown->view().widgetOf(dialog.form().control("eCabecalho"));
        QTest::keyClick(first, Qt::Key_Return);
        EXPECT_EQ(dialog.form().focused()->name(), "eAba");
        QTest::mouseClick(shown->view().widgetOf(dialog.form().control("btOk")), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.ShowModal(), toolkit::ModalResult::Ok);
    config::ImportLayout read;
    config::CarregarColunas(read, file);
    // Index 2 is the third price column of the sample's "K", "L", "M".
    EXPECT_EQ(read.Tab70000.ColPreco[2], "M");

    QTimer::singleShot(0,
                       [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape); });
    EXPECT_EQ(dialog.ShowModal(), toolkit::ModalResult::Cancel);
}

TEST_F(FormConfigDialogTest, Screenshot) {
    config::TFormConfig dialog(app, folder.path() / "config_columns.ini");
    dialog.Preencher(sampleLayout());
    ModalFormDialog window(dialog.form(), nullptr);
    dialog.form().show();
    dialog.form().setFocus(&dialog.form().control("eCabecalho"));
    window.resize(dialog.form().width(), dialog.form().height());
    QApplication::processEvents();
    EXPECT_TRUE(saveScreenshot(window, PRAVEC_CONFIG_SCREENSHOT));
    // The floor of 10000 bytes rejects an empty or nearly empty picture.
    EXPECT_GT(std::filesystem::file_size(PRAVEC_CONFIG_SCREENSHOT), 10000u);
    EXPECT_EQ(test::cutTexts(window.view()), std::vector<std::string>{});
}

}  // namespace
}  // namespace pravec::gui
