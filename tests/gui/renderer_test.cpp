// Smoke tests of the Qt renderer on the offscreen platform: the widgets mirror the model, and
// what a user does reaches the model.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "gui/form_view.h"
#include "gui/renderer.h"
#include "mainwindow/form_principal.h"
#include "toolkit/application.h"
#include "toolkit/form.h"

namespace pravec::gui {
namespace {

using toolkit::Control;
using toolkit::ControlKind;

class RendererTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ensureQtApplication(); }

    RendererTest() {
        edit.setGeometry({10, 10, 100, 22});
        box.setGeometry({10, 40, 100, 22});
        box.setCaption("Exibir calculado");
        button.setGeometry({10, 70, 100, 28});
        button.setCaption("Gravar (F5)");
        combo.setGeometry({10, 100, 100, 22});
        combo.setItems({"VORTA", "KARVEL"});
        label.setGeometry({10, 130, 200, 18});
        form.setGeometry({0, 0, 300, 200});
    }

    template <class W>
    W* widget(const Control& c) {
        return static_cast<W*>(view.widgetOf(c));
    }

    toolkit::Application app;
    toolkit::Form form{app, "Form"};
    Control& edit = form.add("eNF", ControlKind::Edit);
    Control& box = form.add("chCalculado", ControlKind::CheckBox);
    Control& button = form.add("btGravar", ControlKind::Button);
    Control& combo = form.add("eLojas", ControlKind::ComboBox);
    Control& label = form.add("lblProduto", ControlKind::Label);
    FormView view{form};
};

TEST_F(RendererTest, WidgetsFollowTheModel) {
    edit.setText("1.234,56");
    edit.setAlignment(toolkit::Alignment::Right);
    edit.setReadOnly(true);
    label.setCaption("PNEU 90/90-18 PIRELLI");
    box.setChecked(true);
    button.setEnabled(false);
    combo.setItemIndex(1);
    label.setVisible(false);
    auto* line = widget<QLineEdit>(edit);
    EXPECT_EQ(line->text(), "1.234,56");
    EXPECT_TRUE(line->isReadOnly());
    EXPECT_TRUE(line->alignment() & Qt::AlignRight);
    EXPECT_EQ(widget<QLabel>(label)->text(), "PNEU 90/90-18 PIRELLI");
    EXPECT_TRUE(widget<QCheckBox>(box)->isChecked());
    EXPECT_FALSE(widget<QPushButton>(button)->isEnabled());
    EXPECT_EQ(widget<QComboBox>(combo)->currentText(), "KARVEL");
    EXPECT_TRUE(widget<QLabel>(label)->isHidden());
    EXPECT_EQ(widget<QLineEdit>(edit)->geometry(), QRect(10, 10, 100, 22));
}

TEST_F(RendererTest, KeysAndClicksGoToTheModel) {
    std::string pressed;
    edit.onKeyPress = [&](Control&, char32_t& ch) {
        pressed.push_back(char(ch));
        if (ch == U'.')
            ch = U',';
    };
    int clicks = 0;
    button.onClick = [&](Control&) { ++clicks; };
    form.setFocus(&edit);
    for (const char* key : {"1", "."}) {
        QKeyEvent press(QEvent::KeyPress, key[0] == '.' ? Qt::Key_Period : Qt::Key_1,
                        Qt::NoModifier, key);
        QApplication::sendEvent(widget<QLineEdit>(edit), &press);
    }
    EXPECT_EQ(pressed, "1.");
    EXPECT_EQ(edit.text(), "1,");
    EXPECT_EQ(widget<QLineEdit>(edit)->text(), "1,");

    QMouseEvent click(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget<QPushButton>(button), &click);
    EXPECT_EQ(clicks, 1);
    QApplication::sendEvent(widget<QCheckBox>(box), &click);
    EXPECT_TRUE(box.checked());
}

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
