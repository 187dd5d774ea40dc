/*
 * Drives the main form with simulated typing, pasting and key presses, then checks the sheet's
 * texts and values, the focus, the dialogs and the window's state. The fixture builds an
 * application and a window for a test, and UserInput acts on that window's form. Saving, repeating
 * and recalculating are watched by putting counters or captures in place of the window's
 * callbacks, so no database is needed. Errors are thrown inside Application::dispatch, because
 * that is where the installed error handler, or the plain dialog without one, takes them over.
 */
#include <gtest/gtest.h>

#include "mainwindow/form_principal.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "platform/temp_folder.h"
#include "toolkit/scripted_dialogs.h"
#include "toolkit/user_input.h"

namespace pravec::mainwindow {
namespace {

using pricing::Field;
using toolkit::Control;

class WindowKeysTest : public ::testing::Test {
  protected:
    // Declaration order matters: the window is built on app, and form and input are built on the
    // window, so they are also destroyed before what they refer to.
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
    // The focus is back on ePedido, so eIPI_Entrada would be next again if it were not locked.
    input.pressEnter();
    EXPECT_EQ(form.focused(), &field(Field::eSubstituicao));
}

TEST_F(WindowKeysTest, BackspaceDeletesWhereItWasPressedAndThenMovesTheFocus) {
    // The exit of the field left behind sees the text as it stays on the sheet.
    std::vector<std::string> seen;
    field(Field::VlCalculado3).onExit = [&](Control& c) { seen.push_back(c.text()); };
    window.sheet().setValue(Field::VlCalculado3, 31.9);
    // The whole "31,90" goes with one Backspace, and the emptied field is written as "0,00" before
    // its exit handler runs.
    input.focus(field(Field::VlCalculado3));  // all of it selected
    input.pressBackspace();
    EXPECT_EQ(form.focused(), &field(Field::VlCalculado2));
    EXPECT_EQ(seen, std::vector<std::string>{"0,00"});
    EXPECT_EQ(field(Field::VlCalculado3).text(), "0,00");

    // With the caret at the end one character goes.
    seen.clear();
    window.sheet().setValue(Field::VlCalculado3, 31.9);
    input.focus(field(Field::VlCalculado3));
    // "31,90" has five characters, so position 5 with length 0 puts the caret after the last one
    // and drops the selection made on entry.
    field(Field::VlCalculado3).select(5, 0);
    input.pressBackspace();
    EXPECT_EQ(seen, std::vector<std::string>{"31,90"});  // "31,9", written in its format
}

TEST_F(WindowKeysTest, NumericFieldsTakeOnlyWhatCanBePartOfANumber) {
    struct Case {
        Field field;
        const char* typed;
        const char* kept;
    };
    // The filter works by position and by field. In "-1.5,3" the leading minus stays, the full
    // stop becomes the comma and the second separator is dropped, giving "-1,53". In "1-2 e5" the
    // minus is no longer first, so only the digits remain. eQuantMaxima takes no comma at all.
    for (const Case& c : {
             Case{Field::VlCalculado1, "ab12x3", "123"},
             Case{Field::VlCalculado1, "-1.5,3", "-1,53"},
             Case{Field::VlCalculado1, "1-2 e5", "125"},
             Case{Field::eQuantMaxima, "12,5", "125"},
             Case{Field::ePromoComissao, "7a", "7"},
         }) {
        input.typeInto(field(c.field), c.typed);
        EXPECT_EQ(field(c.field).text(), c.kept) << c.typed;
    }
    // Nothing goes in before a minus sign.
    input.typeInto(field(Field::eNF), "-5");
    // An empty selection at position 0 puts the caret before the minus; accepting the 9 would give
    // "95" with a minus in the middle.
    field(Field::eNF).select(0, 0);
    input.type("9");
    EXPECT_EQ(field(Field::eNF).text(), "-5");
}

TEST_F(WindowKeysTest, ATextThatIsNoNumberIsNamedAndTheFieldKeepsItsValue) {
    // The fixture installs no dialogs, so this relies on the application's own being
    // ScriptedDialogs; static_cast does not check it.
    auto& dialogs = static_cast<toolkit::ScriptedDialogs&>(app.dialogs());
    input.typeInto(field(Field::VlCalculado1), "100");
    input.focus(field(Field::VlCalculado2));
    EXPECT_EQ(field(Field::VlCalculado1).text(), "100,00");
    EXPECT_TRUE(dialogs.messages().empty());

    input.focus(field(Field::VlCalculado1));
    // Pasting gets past the filter on typed characters, which would have left "123", so the check
    // on leaving the field has to catch this text.
    input.paste(field(Field::VlCalculado1), "ab12x3");
    input.focus(field(Field::VlCalculado2));
    EXPECT_EQ(field(Field::VlCalculado1).text(), "100,00");
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0],
              "O campo A Vista (Calculado) não aceita \"ab12x3\": não é um número. Ficou o valor "
              "que tinha, 100,00.");

    // F5 checks the field being edited before the save reads the sheet.
    double saved = -1;
    window.modules().SaveCalculation = [&] { saved = window.sheet().value(Field::VlCalculado2); };
    window.state().rights.PermCalculo = true;
    window.state().SheetChanged = true;
    input.paste(field(Field::VlCalculado2), "1e3");
    input.pressKey(toolkit::keys::F5);
    EXPECT_EQ(saved, 0);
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
        // The counter is shared by the cases and must start again for each.
        saves = 0;
        window.state().rights.PermCalculo = c.permCalculo;
        window.state().SheetChanged = c.changed;
        // Set before each press, because F5 has to clear it even in the three cases that save
        // nothing.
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
    // Leaving the field is enough, without typing: it sets SheetChanged and runs one
    // recalculation.
    input.focus(field(Field::eNF));
    EXPECT_TRUE(window.state().SheetChanged);
    EXPECT_EQ(runs, 1);
    form.control("chCalculado").setChecked(false);
    // Reset after the box is unchecked, so that only the exit from vlAtual1 could be counted.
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
    // A window may remove only its own handler when it is destroyed; clearing whatever is
    // installed would leave the second window without one.
    first.reset();  // the second window's handler stays
    EXPECT_TRUE(app.hasErrorHandler());
    second.reset();
    EXPECT_FALSE(app.hasErrorHandler());
    // With no handler left, dispatch still catches the error and shows its bare text.
    app.dispatch([] { throw Error("sem janela"); });
    EXPECT_EQ(dialogs->messages(), std::vector<std::string>{"sem janela"});
}

TEST_F(WindowKeysTest, AnOperationEndedByAnErrorHidesItsProgressText) {
    platform::test::TempFolder folder;
    // The error handler writes a log file, so the folders point to a temporary one until the end
    // of the test.
    platform::redirectFolders(folder.path());
    window.ShowStatus("Verificando último cálculo do produto");
    app.dispatch([this] {
        window.ShowStatus("Obtendo informações do produto");
        throw Error("falhou");
    });
    EXPECT_FALSE(form.control("Panel1").visible());
    platform::redirectFolders(std::nullopt);
}

TEST_F(WindowKeysTest, StatusLineShowsAndLetsMessagesRun) {
    int pumped = 0;
    // ShowStatus has to let pending messages run once, or the panel would not be painted during a
    // long operation.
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
