// Loading products into the batch list on a real installation: typed codes through the main
// window's "Automático", and ExpandirReferencia with a spreadsheet line of the test's own on a
// loader without the windows, on a form and a connection of the test's own.

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "batch/list_loader.h"
#include "batch/loading.h"
#include "batch/tfrm_lote.h"
#include "platform/error.h"
#include "product/installation.h"

namespace pravec::batch {
namespace {

using product::test::Installation;
using product::test::Product;
using product::test::Window;
using F = ListField;

// A family with minimum prices and previous prices: the reference 1 000 123 and its copies in
// the tables 50 000, 60 000 and 70 000.
const std::string kRows =
    Product{.codigo = 1000123,
            .nome = "PNEU 90/90",
            .fabricante = "FAB",
            .cor = "PRETO",
            .tipo = "TRASEIRO",
            .vorta = {20, 21, 22, 23, 19, 19.5}}
        .insert() +
    Product{.codigo = 5000123,
            .referencia = 1000123,
            .nome = "PNEU 50",
            .fabricante = "FAB",
            .vorta = {15, 16, 17, 18, 14, 14.5}}
        .insert() +
    Product{.codigo = 6000123,
            .referencia = 1000123,
            .nome = "PNEU 60",
            .fabricante = "FAB",
            .vorta = {14, 15, 16, 17, 13, 13.5}}
        .insert() +
    Product{.codigo = 7000123,
            .referencia = 1000123,
            .nome = "PNEU 70",
            .fabricante = "FAB",
            .vorta = {13, 14, 15, 16, 12, 12.5}}
        .insert() +
    Product{
        .codigo = 1000300, .nome = "SEM MINIMO", .fabricante = "FAB", .vorta = {5, 5, 5, 5, 5, 5}}
        .insert() +
    "UPDATE Produtos SET Tabela = 'NR' WHERE Codigo < 5000000;\n"
    "UPDATE Produtos SET Tabela = '50' WHERE Codigo BETWEEN 5000000 AND 5999999;\n"
    "UPDATE Produtos SET Tabela = '60' WHERE Codigo BETWEEN 6000000 AND 6999999;\n"
    "UPDATE Produtos SET Tabela = '70' WHERE Codigo BETWEEN 7000000 AND 7999999;\n"
    "INSERT INTO produtos_preco_minimo (produto, valor, valor2) VALUES (1000123, 10, 12);\n"
    "INSERT INTO produtos_preco_minimo (produto, valor, valor2) VALUES (1000300, 0, 5);\n"
    "INSERT INTO preco_anterior (codigo_promocional, produto, preco1, preco2, preco3, preco4, "
    "preco5, preco6) VALUES (1000123, 1000123, 30, 31, 32, 33, 29, 0);\n"
    "INSERT INTO preco_anterior (codigo_promocional, produto, preco1, preco2, preco3, preco4, "
    "preco5, preco6) VALUES (5000123, 1000123, 25, 26, 27, 28, 24, 24.5);\n";

// A cell of a test's line: a number or a text.
struct Cell {
    // Tests how product codes become rows of the batch list, with the rows of kRows in the store's
    // database. Loading clicks through the real windows: the main window's button opens the batch
    // window, scripted input fills it, and the run it hands over is kept for checking.
    // FamilyLoading skips the windows: a test fills the layout, calls expand with a Line that
    // stands for a spreadsheet line, and reads the resulting ListTable. The layout has to be set
    // before expand, which passes it on as it is. The list starts empty in each test and grows
    // with each call within it.
    Cell(double n) : value(workbook::CellValue::ofNumber(n)) {}
    Cell(const char* t) : value(workbook::CellValue::ofText(t)) {}
    workbook::CellValue value;
};

// One spreadsheet line: the cells by column letter; any other cell is empty.
class Line : public CellReader {
  public:
    Line(std::initializer_list<std::pair<const std::string, Cell>> cells) {
        // emplace does not overwrite, so a column given twice keeps its first cell.
        for (const auto& [column, cell] : cells)
            cells_.emplace(column, cell.value);
    }
    workbook::CellValue value(const std::string& column) const override {
        auto it = cells_.find(column);
        // A column without a cell gives a default CellValue instead of an error, so a test lists
        // only the cells it cares about.
        return it == cells_.end() ? workbook::CellValue{} : it->second;
    }

  private:
    std::map<std::string, workbook::CellValue> cells_;
};

// The installation with the rows above, made for each suite.
class OnTheRows : public product::test::InstallationTest {
  protected:
    static void SetUpTestSuite() {
        // This function hides the base's, and GoogleTest calls only this one, so the base set-up
        // must be called by hand, and first: the insert below needs inst. The rows are shared by
        // all tests of a suite, so a test that changed them would affect those after it.
        InstallationTest::SetUpTestSuite();
        Installation::execute(inst->vorta, kRows);
    }
};

// "Automático" of the main window through a command of the test's own, whose run keeps the list
// that the command hands to it instead of running it.
class Loading : public OnTheRows, public BatchCommand::RunSteps {
  protected:
    Loading() {
        // Replaces the main window's own handler, so that a click on the button reaches the
        // command below, whose steps are this fixture. The command is looked up when the click
        // comes, after all members have been built.
        w.control("Button5").onClick = [this](toolkit::Control&) { command.Button5Click(); };
    }
    void Executar(BatchRun& run) override {
        // A copy, so that the tests can still examine the run once the command has finished and
        // its window is gone.
        runs.push_back(run);
        // Read here because the flag must be on during the run and off again afterwards; a test
        // sees only the second state for itself.
        runningDuringRun = w.state().CalculoEmLote;
    }
    void Simular(const BatchRun&, double) override { ADD_FAILURE() << "no simulation asked"; }

    // Must stay above command, which is built from this window's application, database, state and
    // sheet and so must not outlive it.
    Window w{*inst};
    BatchCommand command{w.app,
                         w.window->database(),
                         w.state(),
                         w.sheet(),
                         w.window->batchCommand().flags(),
                         *w.window,
                         *this};
    std::vector<BatchRun> runs;
    bool runningDuringRun = false;
};

// A line's family loaded into a list on the head store's database, without the windows: the
// loader on a form of the test's own with the three controls it works on.
class FamilyLoading : public OnTheRows {
  protected:
    FamilyLoading() {
        // Scripted dialogs record the messages, which is how a test sees that a code was not
        // found.
        app.setDialogs(dialogs);
        testsupport::TempDatabases::connect(connection, inst->vorta);
    }

    static config::TTabela withPrices(std::string price1, int rule = 0) {
        config::TTabela t;
        // Fills just the first of the price columns; a test that needs a second one sets
        // ColPreco[1] afterwards. The two flags are set by hand because the layout goes to the
        // loader directly.
        t.ColPreco[0] = std::move(price1);
        t.TemPrecos = true;
        t.EntraTabela = true;
        t.RegraPrecoCalculo = rule;
        return t;
    }
    void expand(int code, const Line& line, bool previousPriceMode = false) {
        // The price mode is the caller's choice and is not worked out from the layout here; a test
        // of previous prices has to pass true itself.
        loader.ExpandirReferencia(layout, code, "VORTA", line, previousPriceMode);
    }
    std::vector<int> codes() const {
        std::vector<int> out;
        // Keeps the order of the list, so comparing the result checks sequence and number of rows
        // as well as the codes.
        for (const ListRecord& r : list.rows())
            out.push_back(r.integer(F::Codigo));
        return out;
    }

    std::shared_ptr<toolkit::ScriptedDialogs> dialogs =
        std::make_shared<toolkit::ScriptedDialogs>();
    toolkit::Application app;
    toolkit::Form form{app, "FrmLote"};
    data::Connection connection;
    ListTable list;
    config::ImportLayout layout;
    // Last of the members, because it is built from the application, the connection, the list and
    // three controls of the form above.
    ListLoader loader{app, connection, list,
                      ListLoader::View{form.add("DBGrid1", toolkit::ControlKind::Grid),
                                       form.add("eCodigo", toolkit::ControlKind::Edit),
                                       form.add("eValor", toolkit::ControlKind::Edit)}};
};

TEST_F(Loading, TypedCodesThroughAutomatico) {
    // The answer has to be in place before the click on Button5 below, which opens the window and
    // runs this handler while it is open.
    w.dialogs->answerModal([](toolkit::Form& f) {
        toolkit::UserInput in(f);
        // What is typed after this click lands in the code box; both window tests start with it.
        in.click(f.control("Button8"));
        // The first code comes twice, and the last is not in kRows: three entries give two rows
        // and one message.
        for (const char* code : {"1000123", "1000123", "1234567"}) {
            in.type(code);
            in.pressEnter();
        }
        in.click(f.control("btCalcular"));
        return toolkit::ModalResult::None;
    });
    w.input->click(w.control("Button5"));
    // An assertion that ends the test, since the next line reads the first run.
    ASSERT_EQ(runs.size(), 1u);
    const BatchRun* run = &runs[0];
    EXPECT_TRUE(runningDuringRun);
    EXPECT_FALSE(w.state().CalculoEmLote);
    EXPECT_EQ(w.dialogs->messages(), std::vector<std::string>{"Código não encontrado"});
    ASSERT_EQ(run->rows.size(), 2u) << "the same code twice gives two rows";
    const ListRecord& r = run->rows[0];
    EXPECT_EQ(r.integer(F::Codigo), 1000123);
    // The text joins name, type and colour of the product.
    EXPECT_EQ(r.text(F::Produto), "PNEU 90/90 TRASEIRO PRETO");
    // The second of the prices that kRows gives this product: 20, 21, 22 and so on.
    EXPECT_EQ(r.number(F::Valor), 21);
    EXPECT_EQ(r.integer(F::Perc), 0);
    EXPECT_EQ(r.text(F::Empresa), "VORTA");
    // A typed code comes without a spreadsheet line, so there is no new price to store.
    EXPECT_TRUE(r.isNull(F::NovoPreco1));
    EXPECT_TRUE(run->options.AplicarPrecos);
    EXPECT_EQ(run->EmpresaLote, "VORTA");
}

TEST_F(Loading, AWindowLeftWithoutExecutarRunsNothing) {
    std::string store;
    std::size_t rowsAfterOpen = 0;
    TFrmLote* shown = nullptr;
    // The modal handler receives a plain Form; this hook supplies the TFrmLote behind it, whose
    // store and list the test needs. The pointer is used only inside the handler, while the window
    // exists.
    command.WindowCreated = [&](TFrmLote& f) { shown = &f; };
    const auto notAList = w.folder.path() / "planilha.xlsx";
    std::ofstream(notAList) << "PK";
    // Queued in advance: the file dialog that Button4 opens inside the window takes this answer.
    w.dialogs->answerFile(notAList);
    // The entry chosen and the store's name differ: "FERNOG" in the main window must arrive in the
    // batch window as "FERNO".
    w.input->choose(w.sheet().eLojas(), "FERNOG");
    w.dialogs->answerModal([&](toolkit::Form& f) {
        store = shown->EmpresaLote();
        toolkit::UserInput in(f);
        in.click(f.control("Button8"));
        // An empty code box cannot be looked up: the error goes to the main window's handler.
        in.pressBackspace();
        in.pressEnter();
        // So does a file that is no list; the list stays as it was.
        shown->csDados().append(ListRecord{});
        // Neither error escapes as an exception or closes the window: each ends as a message, and
        // the handler goes on to the next step.
        in.click(f.control("Button4"));
        // Counted while the window is open. The one row is the empty record appended just before,
        // so the refused file neither cleared the list nor added to it.
        rowsAfterOpen = shown->csDados().rows().size();
        // Closing the form instead of clicking btCalcular is what must leave runs empty.
        in.closeForm();
        return toolkit::ModalResult::None;
    });
    w.input->click(w.control("Button5"));
    EXPECT_EQ(store, "FERNO");
    EXPECT_TRUE(runs.empty());
    EXPECT_FALSE(w.state().CalculoEmLote);
    // After the window closes, the focus has to be back in the code box of the main window's
    // sheet.
    EXPECT_TRUE(w.sheet().eCodigo().focused());
    EXPECT_EQ(rowsAfterOpen, 1u);
    const auto messages = w.dialogs->messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].find("'' não é um número inteiro válido"), std::string::npos);
    EXPECT_EQ(messages[1], "O arquivo " + notAList.string() +
                               " não é um arquivo de lista (o conteúdo não é XML).\r\rPara mais "
                               "informações fale com o Administrador do "
                               "Sistema");
}

TEST_F(FamilyLoading, AFamilyBelowItsMinimumIsMarkedFromTheFailingProductOn) {
    layout.TabNormal = withPrices("B");
    layout.Tab50000 = withPrices("C", 1);
    // Index 1 is the second price, so the text "11,5" in column D ends up in NovoPreco2.
    layout.Tab50000.ColPreco[1] = "D";
    layout.Tab50000.ColEntraSaiTabela = "E";
    layout.Tab50000.ColQuantidade = "F";
    layout.Tab70000 = withPrices("G");
    // Set before expand, because the loader takes the percentage from this control and stores it
    // in Perc.
    form.control("eValor").setText("3");
    expand(1000123,
           Line{{"B", 25.0}, {"C", 11.0}, {"D", "11,5"}, {"E", " s "}, {"F", "6"}, {"G", 30.0}});
    EXPECT_EQ(codes(), (std::vector<int>{1000123, 5000123, 7000123}))
        << "no column of the 60 000 table: its copy is not read";
    const auto& rows = list.rows();
    // The reference costs 25, above both minimums of kRows, 10 and 12. The 50 000 copy at 11 and
    // 11.5 lies above the first but below the second and is marked. The 70 000 copy is marked
    // after it in spite of its price of 30, while the row already added before the failure stays
    // unmarked.
    EXPECT_TRUE(rows[0].isNull(F::Calculado));
    EXPECT_EQ(rows[1].text(F::Calculado), "NÃO");
    EXPECT_EQ(rows[2].text(F::Calculado), "NÃO") << "a later product of the family";

    const ListRecord& ref = rows[0];
    EXPECT_EQ(ref.integer(F::CodRef), 1000123);
    EXPECT_EQ(ref.integer(F::Perc), 3) << "eValor's percentage";
    EXPECT_EQ(ref.number(F::NovoPreco1), 25);
    EXPECT_EQ(ref.number(F::Preco6), 19.5);
    EXPECT_EQ(ref.number(F::PrecoMinimo), 10);
    EXPECT_EQ(ref.number(F::PrecoMinimo2), 12);
    // The layout names no column for ABC or Obs, and both then hold a dash instead of null.
    EXPECT_EQ(ref.text(F::ABC), "-");
    EXPECT_EQ(ref.text(F::Obs), "-");
    EXPECT_TRUE(ref.isNull(F::Tabela)) << "the reference takes no table value";
    EXPECT_TRUE(ref.isNull(F::Quantidade));
    const ListRecord& copy = rows[1];
    EXPECT_EQ(copy.integer(F::CodRef), 1000123);
    EXPECT_EQ(copy.number(F::NovoPreco2), 11.5);
    // The cell holds " s ": blanks are cut off and the letter is made a capital.
    EXPECT_EQ(copy.text(F::Tabela), "S");
    EXPECT_EQ(copy.text(F::Quantidade), "6");
    EXPECT_EQ(copy.integer(F::RegraPrecoCalculo), 1);
    EXPECT_EQ(copy.text(F::Empresa), "VORTA");
    // kRows gives this copy neither type nor colour, yet the text has both parts: PECA and PRETO.
    EXPECT_EQ(copy.text(F::Produto), "PNEU 50 PECA PRETO");
}

TEST_F(FamilyLoading, WhatALineGivesTheReferenceAndItsCopies) {
    config::ImportLayout& l = layout;
    l.ColOrigem = "H";
    // The columns count from 0 and the fields from 1: index 0 fills Flag1 and index 5 fills Flag6.
    l.ColFlag[0] = "I";
    l.ColFlag[5] = "J";
    l.ColABC = "K";
    l.ColObs = "L";
    // The line below has no cell in column M, so Compras1 must stay null although the layout names
    // a column for it.
    l.ColCompras[0] = "M";
    l.TabNormal = withPrices("B");
    l.Tab50000 = withPrices("C");
    l.Tab70000 = withPrices("G");
    // No new price, an empty text as price, no table value: the copies give no row.
    expand(1000123, Line{{"B", "12,50"},
                         {"C", 0.0},
                         {"G", ""},
                         {"H", 1.0},
                         {"I", "P"},
                         {"J", "3"},
                         {"K", " a "},
                         {"L", " comprar "}});
    ASSERT_EQ(codes(), std::vector<int>{1000123});
    const ListRecord& r = list.row(0);
    EXPECT_EQ(r.number(F::NovoPreco1), 12.5);
    EXPECT_EQ(r.integer(F::Origem), 1);
    EXPECT_EQ(r.text(F::Flag1), "P");
    // Flag6 is an integer field, so the text "3" is stored as a number, while Flag1 keeps its
    // letter as text.
    EXPECT_EQ(r.value(F::Flag6), ListRecord::Value(3));
    EXPECT_EQ(r.text(F::ABC), "A");
    EXPECT_EQ(r.text(F::Obs), "COMPRAR");
    EXPECT_TRUE(r.isNull(F::Compras1));
    EXPECT_TRUE(r.isNull(F::Calculado)) << "12,50 is above the minimum of 10";

    // A product with minimum prices of 0 is not checked.
    expand(1000300, Line{{"B", 1.0}});
    // Row 1, because the list keeps the row of the first call. In kRows the first minimum of
    // 1000300 is 0 and the second is 5: the price of 1 is below the 5, and still the product is
    // not marked.
    EXPECT_TRUE(list.row(1).isNull(F::Calculado));

    // A code that is not there appends nothing.
    expand(1000999, Line{{"B", 1.0}});
    // Here the message names the code, unlike the one for a code typed in the window.
    EXPECT_EQ(dialogs->messages(), std::vector<std::string>{"Código 1000999 não encontrado"});
    EXPECT_EQ(list.count(), 2);
}

TEST_F(FamilyLoading, PreviousPricesTakeThePlaceOfThePriceColumns) {
    layout.TabNormal.RegraPrecoCalculo = 2;
    layout.Tab50000.RegraPrecoCalculo = 2;  // takes the 50 000 copy in without a column
    layout.Tab70000 = withPrices("G");
    // Rule 2 in the layout is what turns the mode on; this confirms that the value passed to
    // expand below fits the layout.
    ASSERT_TRUE(PreviousPriceMode(layout));
    expand(1000123, Line{{"G", 30.0}}, true);
    ASSERT_EQ(codes(), (std::vector<int>{1000123, 5000123}))
        << "with previous-price mode no price column is read: the 70 000 copy has nothing";
    const auto& rows = list.rows();
    // This 30 is the first previous price of 1000123 in kRows, not the 30 in column G, which
    // belongs to the 70 000 table.
    EXPECT_EQ(rows[0].number(F::NovoPreco1), 30);
    EXPECT_EQ(rows[0].number(F::NovoPreco5), 29);
    EXPECT_EQ(rows[0].number(F::NovoPreco6), 0) << "a previous price of 0 is none";
    // The copy has previous prices under its own code, from 25 to 24.5; it does not take over
    // those of the reference.
    EXPECT_EQ(rows[1].number(F::NovoPreco6), 24.5);
    EXPECT_EQ(rows[1].integer(F::RegraPrecoCalculo), 2);
}

TEST_F(FamilyLoading, APriceCellThatIsNoNumberStopsTheLine) {
    layout.TabNormal = withPrices("B");
    layout.Tab50000 = withPrices("C");
    // The products are added one at a time: the reference with its price of 20 is in the list
    // before the text in column C stops its copy.
    EXPECT_THROW(expand(1000123, Line{{"B", 20.0}, {"C", "abc"}}), ConvertError);
    EXPECT_EQ(codes(), std::vector<int>{1000123}) << "the rows before the error stay";
    // Origem is an integer field, so a text there raises the same error as a price that is no
    // number.
    layout.ColOrigem = "H";
    EXPECT_THROW(expand(1000123, Line{{"H", "importado"}}), ConvertError);
}

}  // namespace
}  // namespace pravec::batch
