// The batch window's commands through the control model, with scripted dialogs, in a list folder
// of the test's own. No database: rows are put into the list as the loading would.

#include <gtest/gtest.h>

#include <fstream>

#include "batch/list_file.h"
#include "batch/tfrm_lote.h"
#include "platform/paths.h"
#include "platform/temp_folder.h"
#include "toolkit/grid.h"
#include "toolkit/scripted_dialogs.h"
#include "toolkit/user_input.h"

namespace pravec::batch {
namespace {

using F = ListField;
using toolkit::Button;

// A preco2 of 0 leaves the field null, which stands for a product without price 2. Lucro and
// CustoSaida get values so that a test can see a command clear them.
ListRecord row(int code, double preco2) {
    ListRecord r;
    r.set(F::Codigo, code);
    r.set(F::Empresa, "VORTA");
    r.set(F::Produto, "PRODUTO " + std::to_string(code));
    if (preco2 > 0)
        r.set(F::Preco2, preco2);
    r.set(F::Lucro, 5.0);
    r.set(F::CustoSaida, 7.0);
    return r;
}

// Tests add rows with fill, drive the window through input and grid, and read the outcome from the
// list, the scripted dialogs or the files in the temporary folder.
class BatchWindow : public ::testing::Test {
  protected:
    BatchWindow() {
        // The members are built before this body runs, so frm already exists when the folders are
        // redirected and the dialogs are set. Paths that the window uses must therefore be looked
        // up when a command runs.
        platform::redirectFolders(folder.path());
        app.setDialogs(dialogs);
    }
    // The redirection is not tied to this object, so it is taken back here. Otherwise it would
    // outlast the temporary folder it points to.
    ~BatchWindow() override { platform::redirectFolders(std::nullopt); }

    // Appends without clearing, so repeated calls in one test add up. EveryCloseWritesCalcTemp
    // counts on this for its lists of one, two and three rows.
    void fill(std::initializer_list<ListRecord> rows) {
        for (const ListRecord& r : rows)
            frm.csDados().append(r);
    }
    toolkit::Control& control(const char* name) { return frm.control(name); }
    void click(const char* name) { input.click(control(name)); }
    // An empty name gives the list folder itself, which is how one test creates it.
    std::filesystem::path listFile(const std::string& name) {
        return folder.path() / "ListaCalculo" / name;
    }
    std::vector<std::string> visibleColumns() {
        std::vector<std::string> out;
        for (const auto& c : frm.DBGrid1().columns()) {
            if (c.visible)
                out.push_back(c.field);
        }
        return out;
    }

    platform::test::TempFolder folder;
    std::shared_ptr<toolkit::ScriptedDialogs> dialogs =
        std::make_shared<toolkit::ScriptedDialogs>();
    toolkit::Application app;
    data::Database database;
    BatchFlags flags;
    // The order of the members matters: app, database and flags must exist before the window that
    // is given them, and input and grid are made from the finished window.
    TFrmLote frm{app, database, flags, {.StoreCode = "FERNOG"}};
    toolkit::UserInput input{frm.form()};
    toolkit::GridInput grid{control("DBGrid1")};
};

TEST_F(BatchWindow, TheWindowAsItOpens) {
    EXPECT_EQ(frm.form().caption(), "Calculo em Lote");
    EXPECT_EQ(frm.DBGrid1().columns().size(), 37u);
    EXPECT_EQ(frm.DBGrid1().column("Codigo").title, "Código");
    EXPECT_TRUE(frm.DBGrid1().column("Codigo").readOnly);
    EXPECT_EQ(frm.DBGrid1().column("Quantidade").title, "Qtd.");
    EXPECT_EQ(frm.DBGrid1().column("Quantidade").alignment, toolkit::Alignment::Right);
    EXPECT_FALSE(frm.DBGrid1().column("NovoPreco1").readOnly);
    // The option starts disabled, so a test that wants to click it has to enable it first.
    EXPECT_FALSE(control("eNaoCalcular").enabled());
    EXPECT_FALSE(control("Panel2").visible());
    EXPECT_EQ(control("eCodigo").alignment(), toolkit::Alignment::Right);
    EXPECT_EQ(control("eCodigo").text(), "0");
}

TEST_F(BatchWindow, TodosAppliesThePercentageToPriceTwoOfEveryRow) {
    struct Case {
        const char* percent;
        double expected10;  // new price 2 of a row whose price 2 is 10
        bool percShown;
    };
    // With a price 2 of 10, ten percent gives 11, minus ten gives 9, and zero copies the price as
    // it is. In the zero case the Perc column is hidden.
    for (const Case& c : {Case{"10", 11, true}, Case{"-10", 9, true}, Case{"0", 10, false}}) {
        frm.csDados().clear();
        fill({row(1000001, 10), row(1000002, 0)});
        // The button is disabled and the second row selected beforehand, so that the checks below
        // prove the command itself enables the button and goes back to the first row.
        control("btCalcular").setEnabled(false);
        input.typeInto(control("eValor"), c.percent);
        grid.selectCell(1, "Empresa");
        click("Button1111");
        const auto& rows = frm.csDados().rows();
        EXPECT_DOUBLE_EQ(rows[0].number(F::NovoPreco2), c.expected10) << c.percent;
        EXPECT_EQ(rows[1].number(F::NovoPreco2), 0) << "no price 2, no new price 2";
        EXPECT_EQ(rows[0].integer(F::Perc), std::stoi(c.percent));
        // Profit and cost belong to the old price, so both are emptied. This also happens in the
        // row that has no price 2 and gets no new price.
        EXPECT_TRUE(rows[0].isNull(F::Lucro));
        EXPECT_TRUE(rows[1].isNull(F::CustoSaida));
        EXPECT_EQ(frm.DBGrid1().column("Perc").visible, c.percShown);
        EXPECT_TRUE(control("btCalcular").enabled());
        EXPECT_EQ(frm.DBGrid1().row(), 0);
    }
    // Letters are dropped as they are typed, but a leading minus is accepted, as the -10 case
    // above shows.
    input.typeInto(control("eValor"), "1a5");
    EXPECT_EQ(control("eValor").text(), "15") << "eValor takes whole numbers only";
}

TEST_F(BatchWindow, LimparListaAsksAndDeletarItemTakesTheCurrentRow) {
    click("Button2");
    EXPECT_EQ(dialogs->messages(), std::vector<std::string>{"Confirma limpar lista ativa?"});
    EXPECT_FALSE(control("btCalcular").enabled());

    fill({row(1000001, 1), row(1000002, 2), row(1000003, 3)});
    EXPECT_EQ(control("eQtd").caption(), "Qtd.: 3");
    // No answer: the box's default, No.
    click("Button2");
    EXPECT_EQ(frm.csDados().count(), 3);

    // Rows are counted from 0, so this selects 1000002. After the deletion 1000003 has moved up to
    // index 1.
    grid.selectCell(1, "Empresa");
    click("Button6");
    ASSERT_EQ(frm.csDados().count(), 2);
    EXPECT_EQ(frm.csDados().row(1).integer(F::Codigo), 1000003);
    EXPECT_TRUE(control("btCalcular").enabled());
    EXPECT_EQ(control("eQtd").caption(), "Qtd.: 2");

    dialogs->answer(Button::Yes);
    click("Button2");
    EXPECT_TRUE(frm.csDados().empty());
    EXPECT_FALSE(control("btCalcular").enabled());
    EXPECT_EQ(control("eQtd").caption(), "Qtd.: 0");
}

TEST_F(BatchWindow, TirarTabelaAsksAboutTheListOfTheWindowsStore) {
    fill({row(1000001, 1)});
    // Menu choice 2 leads to table 60.000, and the question names the store code the window was
    // built with.
    dialogs->answerMenu(2);
    // No answer: the box's default, No; nothing reaches the database.
    click("btnPromo");
    EXPECT_EQ(dialogs->messages().back(),
              "Deseja remover estes produtos da tabela 60.000 na empresa FERNOG?");
}

TEST_F(BatchWindow, SalvarWritesTheNamedListAndRefusesFolders) {
    fill({row(1000001, 10), row(1000002, 20)});
    dialogs->answerInput("semana 12");
    click("Button3");
    EXPECT_EQ(dialogs->shown().front().title, "Salvar Arquivo");
    EXPECT_EQ(dialogs->shown().front().text, "Digite o nome do arquivo a ser salvo");
    EXPECT_EQ(dialogs->messages().back(), "Lista Salva");
    // Reading the file back must give rows equal to those in the window, so nothing may be lost or
    // rounded on the way to disk.
    EXPECT_EQ(LoadListFile(listFile("semana 12.xml")), frm.csDados().rows());

    // An empty name is still an answer and writes a file called ".xml". Only a cancelled box, the
    // std::nullopt below, saves nothing.
    dialogs->answerInput("");
    click("Button3");
    EXPECT_TRUE(std::filesystem::exists(listFile(".xml")));

    dialogs->clear();
    dialogs->answerInput(std::nullopt);
    click("Button3");
    EXPECT_TRUE(dialogs->messages().empty()) << "Cancel saves nothing";

    std::filesystem::create_directory(listFile("pasta.xml"));
    // Three names try to leave the list folder, by a parent path, a backslash and an absolute
    // path. The fourth is a plain name whose target, pasta.xml, already exists as a folder.
    for (const char* name : {"../fora", "sub\\lista", "/tmp/lista", "pasta"}) {
        dialogs->clear();
        dialogs->answerInput(name);
        click("Button3");
        // Exactly one message means that the refusal is not followed by "Lista Salva".
        ASSERT_EQ(dialogs->messages().size(), 1u) << name;
        EXPECT_NE(dialogs->messages()[0].find("A lista não foi salva."), std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "fora.xml"));
    // On systems where a backslash is an ordinary character, the name could have become a file
    // inside the list folder, so that is checked as well.
    EXPECT_FALSE(std::filesystem::exists(listFile("sub\\lista.xml")));
    EXPECT_TRUE(std::filesystem::is_directory(listFile("pasta.xml")));
}

TEST_F(BatchWindow, AbrirReplacesTheListOrLeavesItWhenTheFileIsNoList) {
    std::vector<std::string> errors;
    // An exception thrown by a command ends up in this handler, so the test can read its text
    // after the click.
    app.setErrorHandler([&](const std::exception& e) { errors.push_back(e.what()); });
    std::filesystem::create_directories(listFile(""));
    SaveListFile({row(2000001, 1), row(2000002, 2), row(2000003, 3)}, listFile("antiga.xml"));
    std::ofstream(listFile("planilha.xlsx")) << "PK";

    fill({row(1000001, 10)});
    control("btCalcular").setEnabled(false);
    dialogs->answerFile(listFile("planilha.xlsx"));
    click("Button4");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("não é um arquivo de lista"), std::string::npos);
    // The failed opening must leave the current row in place, so the file has to be read
    // successfully before the list is replaced.
    ASSERT_EQ(frm.csDados().count(), 1);
    EXPECT_EQ(frm.csDados().row(0).integer(F::Codigo), 1000001);

    dialogs->answerFile(listFile("antiga.xml"));
    click("Button4");
    // Three rows and not four: opening a file replaces the list and does not add to it.
    EXPECT_EQ(frm.csDados().count(), 3);
    EXPECT_EQ(control("eQtd").caption(), "Qtd.: 3");
    EXPECT_FALSE(control("btCalcular").enabled()) << "opening a file leaves Executar as it was";

    dialogs->answerFile(std::nullopt);
    click("Button4");
    EXPECT_EQ(frm.csDados().count(), 3);
}

TEST_F(BatchWindow, EveryCloseWritesCalcTemp) {
    fill({row(1000001, 10)});
    // Set to true first, because a flag that was already false could not show that the title bar's
    // close leaves it alone.
    flags.LoteExecutar = true;
    input.closeForm();  // the title bar's close
    EXPECT_TRUE(flags.LoteExecutar) << "only Executar and Fechar touch it";
    EXPECT_EQ(LoadListFile(listFile("CalcTemp.xml")), frm.csDados().rows());

    fill({row(1000002, 20)});
    click("btFechar");
    EXPECT_FALSE(flags.LoteExecutar);
    // Two rows show that the second close overwrote the file of the first with the whole current
    // list.
    EXPECT_EQ(LoadListFile(listFile("CalcTemp.xml")).size(), 2u);

    fill({row(1000003, 30)});
    // The window was closed above, so it is shown again. Otherwise the later check that "Executar"
    // hides it would pass without the button doing anything.
    frm.form().show();
    control("btCalcular").setEnabled(true);
    click("btCalcular");
    EXPECT_TRUE(flags.LoteExecutar);
    EXPECT_FALSE(frm.form().visible());
    EXPECT_EQ(LoadListFile(listFile("CalcTemp.xml")).size(), 3u);
}

TEST_F(BatchWindow, AnEditedRowIsStoredWhenTheUserLeavesIt) {
    fill({row(1000001, 10), row(1000002, 20)});
    // Typed with a decimal comma. The cell shows 1.234,50 at once, while the list gets 1234.5 only
    // when the row is left.
    grid.typeCell(0, "NovoPreco1", "1234,5");
    grid.typeCell(0, "Flag1", "a");
    EXPECT_EQ(frm.DBGrid1().cellText(0, frm.DBGrid1().columnIndex("NovoPreco1")), "1.234,50")
        << "shown as the list will hold it";
    EXPECT_TRUE(frm.csDados().row(0).isNull(F::NovoPreco1)) << "not stored while on the row";
    input.pressKey(toolkit::keys::Enter, toolkit::chars::Enter);
    EXPECT_EQ(frm.DBGrid1().row(), 1);
    EXPECT_DOUBLE_EQ(frm.csDados().row(0).number(F::NovoPreco1), 1234.5);
    EXPECT_EQ(frm.csDados().row(0).text(F::Flag1), "a");

    // A fixed column takes nothing; a text that is no number is refused as it is typed, and the
    // cell keeps what it had.
    grid.typeCell(1, "Codigo", "999");
    EXPECT_FALSE(frm.DBGrid1().modified());
    grid.typeCell(1, "NovoPreco2", "doze");
    // The message counts lines from 1, so row index 1 is reported as "linha 2".
    EXPECT_EQ(dialogs->messages().back(),
              "Lista do lote, linha 2, coluna NovoPreco2: 'doze' não é um valor numérico válido");
    EXPECT_FALSE(frm.DBGrid1().modified());
    EXPECT_EQ(frm.DBGrid1().cellText(1, frm.DBGrid1().columnIndex("NovoPreco2")), "");

    // Typed again, it is stored with the list when the window closes.
    grid.typeCell(1, "NovoPreco2", "21");
    // Closing counts as leaving the row: the pending 21 must be stored before CalcTemp.xml is
    // written, or it would be missing from the file.
    input.closeForm();
    EXPECT_EQ(LoadListFile(listFile("CalcTemp.xml"))[1].number(F::NovoPreco2), 21);
}

TEST_F(BatchWindow, OcultarColunasFollowsTheImportLayout) {
    // With false only the fixed result columns stay visible, whatever the import layout says.
    frm.OcultarColunas(false);
    EXPECT_EQ(visibleColumns(), (std::vector<std::string>{"Codigo", "CodRef", "Produto", "Empresa",
                                                          "Calculado", "Motivo", "PrecoMinimo2"}));
    config::ImportLayout& l = frm.layout();
    // ColFlag is counted from 0, so index 2 belongs to Flag3, which is why Flag3 is missing from
    // the hidden columns below.
    l.ColFlag[2] = "F";
    l.ColObs = "Z";
    l.Tab70000.ColQuantidade = "Q";
    l.Tab50000.EntraTabela = true;
    l.Tab80000.ColEntraSaiTabela = "S";  // not a table the grid shows
    frm.OcultarColunas(true);
    // The hidden columns are compared because they are the shorter list: 10 of 37. A column shown
    // or hidden by mistake changes it either way.
    const std::vector<std::string> hidden = [&] {
        std::vector<std::string> out;
        for (const auto& c : frm.DBGrid1().columns()) {
            if (!c.visible)
                out.push_back(c.field);
        }
        return out;
    }();
    EXPECT_EQ(hidden,
              (std::vector<std::string>{"Origem", "Flag1", "Flag2", "Flag4", "Flag5", "Flag6",
                                        "ABC", "Compras1", "Compras2", "Compras3"}));
}

TEST_F(BatchWindow, OptionsAndTheCodeEntryPanel) {
    control("eNaoCalcular").setEnabled(true);
    // Each click toggles the option. While it is checked the loss option is disabled, and the
    // second click makes that one available again.
    click("eNaoCalcular");
    EXPECT_FALSE(control("eLucroNegativo").enabled());
    click("eNaoCalcular");
    EXPECT_TRUE(control("eLucroNegativo").enabled());

    click("Button8");
    EXPECT_TRUE(control("Panel2").visible());
    EXPECT_TRUE(control("eCodigo").focused());
    // The text goes to the control with the focus, so this relies on Button8 having put it in
    // eCodigo. The initial "0" is replaced, and letters and the hyphen are dropped, which leaves
    // 123.
    input.type("1a2-b3");
    EXPECT_EQ(control("eCodigo").text(), "123");
    EXPECT_TRUE(flags.LoteAplicarPrecos);
    input.pressEscape();
    EXPECT_FALSE(control("Panel2").visible());

    // The panel is opened again for each way of closing it: Escape above, then entering the grid,
    // then Button9.
    click("Button8");
    grid.selectCell(0, "Empresa");
    EXPECT_FALSE(control("Panel2").visible()) << "entering the grid closes the panel";
    click("Button8");
    click("Button9");
    EXPECT_FALSE(control("Panel2").visible());
}

}  // namespace
}  // namespace pravec::batch
