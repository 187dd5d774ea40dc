#include <gtest/gtest.h>

#include "mainwindow/form_principal.h"
#include "platform/error.h"
#include "toolkit/scripted_dialogs.h"
#include "toolkit/user_input.h"

namespace pravec::mainwindow {
namespace {

using pricing::Field;
using toolkit::Control;

class WindowKeysTest : public ::testing::Test {
  protected:
    toolkit::Application app;
    TFormPrincipal window{app};
    toolkit::Form& form = window.form();
    toolkit::UserInput input{form};
    int saves = 0;

    void SetUp() override {
        window.modules().SaveCalculation = [this] { ++saves; };
    }
    Control& field(Field f) { return window.sheet().control(f); }
};

TEST_F(WindowKeysTest, TypedFullStopArrivesAsComma) {
    input.typeInto(field(Field::eNF), "12.5");
    EXPECT_EQ(field(Field::eNF).text(), "12,5");
    EXPECT_DOUBLE_EQ(window.sheet().value(Field::eNF), 12.5);
}

TEST_F(WindowKeysTest, EnterAndBackspaceFollowTheTabOrder) {
    input.focus(field(Field::ePedido));
    input.pressEnter();
    EXPECT_EQ(form.focused(), &field(Field::eIPI_Entrada));
    input.pressBackspace();
    EXPECT_EQ(form.focused(), &field(Field::ePedido));

    // A locked field is passed over.
    window.sheet().LockField(Field::eIPI_Entrada);
    input.pressEnter();
    EXPECT_EQ(form.focused(), &field(Field::eSubstituicao));
}

TEST_F(WindowKeysTest, EscapeGoesBackToTheCode) {
    input.focus(field(Field::eFrete));
    input.pressEscape();
    EXPECT_EQ(form.focused(), &window.sheet().eCodigo());
}

TEST_F(WindowKeysTest, F5SavesOnlyAChangedSheetWithTheRight) {
    struct Case {
        bool permCalculo;
        bool changed;
        bool buttonVisible;
        int saves;
    };
    for (const Case& c : {Case{false, true, true, 0}, Case{true, false, true, 0},
                          Case{true, true, false, 0}, Case{true, true, true, 1}}) {
        saves = 0;
        window.state().rights.PermCalculo = c.permCalculo;
        window.state().SheetChanged = c.changed;
        window.state().MarcaCalculoLote = true;
        form.control("btGravar").setVisible(c.buttonVisible);
        input.pressKey(toolkit::keys::F5);
        EXPECT_EQ(saves, c.saves);
        EXPECT_FALSE(window.state().MarcaCalculoLote);
    }
}

TEST_F(WindowKeysTest, F6TriggersRepeatOnlyWithTheRight) {
    int repeats = 0;
    form.control("btRepetir").onClick = [&](Control&) { ++repeats; };
    window.state().rights.PermCalculo = false;
    input.pressKey(toolkit::keys::F6);
    EXPECT_EQ(repeats, 0);
    window.state().rights.PermCalculo = true;
    input.pressKey(toolkit::keys::F6);
    EXPECT_EQ(repeats, 1);
    // Without an action of its own the key does nothing, and fails nothing.
    form.control("btRepetir").onClick = nullptr;
    input.pressKey(toolkit::keys::F6);
}

TEST_F(WindowKeysTest, LeavingACurrentPriceMarksTheSheetAndRecalculatesWhenAutomatic) {
    int runs = 0;
    window.sheet().engine().RecalculateSheet = [&] { ++runs; };
    input.focus(field(Field::VlVorta6));
    input.focus(field(Field::eNF));
    EXPECT_TRUE(window.state().SheetChanged);
    EXPECT_EQ(runs, 1);
    form.control("chCalculado").setChecked(false);
    runs = 0;
    input.focus(field(Field::vlAtual1));
    input.focus(field(Field::VlVorta6));
    EXPECT_EQ(runs, 0);
}

TEST(WindowLife, AClosedWindowsErrorHandlerGoesWithIt) {
    toolkit::Application app;
    auto dialogs = std::make_shared<toolkit::ScriptedDialogs>();
    app.setDialogs(dialogs);
    auto first = std::make_unique<TFormPrincipal>(app);
    auto second = std::make_unique<TFormPrincipal>(app);
    first.reset();  // the second window's handler stays
    EXPECT_TRUE(app.hasErrorHandler());
    second.reset();
    EXPECT_FALSE(app.hasErrorHandler());
    app.dispatch([] { throw Error("sem janela"); });
    EXPECT_EQ(dialogs->messages(), std::vector<std::string>{"sem janela"});
}

TEST_F(WindowKeysTest, StatusLineShowsAndLetsMessagesRun) {
    int pumped = 0;
    app.setProcessMessagesHook([&] { ++pumped; });
    window.ShowStatus("Obtendo informações do produto");
    const Control& panel = form.control("Panel1");
    EXPECT_TRUE(panel.visible());
    EXPECT_EQ(panel.caption(), "Obtendo informações do produto");
    EXPECT_EQ(panel.left(), 5);
    EXPECT_EQ(pumped, 1);
}

}  // namespace
}  // namespace pravec::mainwindow
