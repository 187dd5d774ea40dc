// "Desfazer" and "Lista de alterações" of the batch window on a real installation: a family's
// prices kept, changed by a batch save and a price-only write, then put back; the refusals; a
// family that another transaction holds; the list of changed prices read back.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "batch/list_file.h"
#include "batch/tfrm_lote.h"
#include "batch/undo.h"
#include "product/installation.h"
#include "saving/family.h"
#include "saving/family_state.h"
#include "saving/writers.h"
#include "workbook/workbook.h"

namespace pravec::batch {
namespace {

using pricing::Field;
using product::test::Installation;
using product::test::Product;
using product::test::Window;
using saving::test::kNormal;
using testsupport::TempDatabases;
using toolkit::Button;
using F = ListField;

constexpr int kPlain = 1000002;  // a family without kept prices
constexpr int kOther = 1000003;  // another family with kept prices

// Every row of the tables an undo writes (the products, their records and the trail).
std::vector<std::string> storeState(const std::string& db) {
    // Both snapshots that a test compares come from here. The ORDER BY clauses fix the row order,
    // so two vectors are equal exactly when the rows are, and a trail row added by mistake shows
    // up as a difference too.
    std::vector<std::string> out;
    for (const char* sql :
         {"SELECT * FROM Produtos ORDER BY Codigo", "SELECT * FROM Calculo ORDER BY Codigo",
          "SELECT * FROM log_calculo ORDER BY id"}) {
        for (std::string& r : saving::test::rows(db, sql))
            out.push_back(std::move(r));
    }
    return out;
}

// Gives the first row as text with its columns joined by '|', or "" when the query finds nothing,
// so a missing row fails as an ordinary comparison instead of reading the front of an empty
// vector.
std::string one(const std::string& db, const std::string& sql) {
    const std::vector<std::string> r = saving::test::rows(db, sql);
    return r.empty() ? "" : r.front();
}

// A list row as the loading makes it: the product's prices when it was listed.
// The run that kept the prices of the lists here.
constexpr const char* kRun = "15/03/2024 10:30:00";

// The prices are read from the store at the moment of the call. A list that has to hold the prices
// from before a batch must therefore be built before the batch runs. The store argument only
// labels the row: the prices come from the database given in db.
ListRecord listRow(const std::string& db, int code, const char* store = "VORTA") {
    ListRecord r;
    r.set(F::Codigo, code);
    r.set(F::Empresa, store);
    r.set(F::Execucao, kRun);
    const std::vector<std::string> row = saving::test::rows(
        db,
        "SELECT Codigo_Referencia, Nome, Vorta1, Vorta2, Vorta3, Vorta4, Vorta5, Vorta6 FROM "
        "Produtos WHERE Codigo = " +
            std::to_string(code));
    // An unknown code still gives a usable row: it is its own reference and has neither name nor
    // prices. TheListOfChangedPrices uses this with 1999999.
    if (row.empty()) {
        r.set(F::CodRef, code);
        return r;
    }
    // The row is taken apart in the order of the SELECT above, so a column added or moved there
    // must be moved here as well. A '|' inside a product name would shift each field after it.
    std::stringstream fields(row.front());
    std::string f;
    std::getline(fields, f, '|');
    r.set(F::CodRef, std::stoi(f));
    std::getline(fields, f, '|');
    r.set(F::Produto, f);
    for (int i = 1; i <= 6; ++i) {
        std::getline(fields, f, '|');
        r.set(Preco(i), std::stod(f));
    }
    return r;
}

// A test usually calls runBatch to change the prices, batchWindow to open the window on a list,
// and click to run a command. The scripted dialogs in w supply the answers and collect the
// messages, while the store itself is checked with SQL.
class Undo : public saving::test::FamilyTest {
  protected:
    void SetUp() override {
        FamilyTest::SetUp();
        // No kept prices and no records survive from the base set-up, so what a test finds in
        // those tables was made by this script, the batch or the undo. The costs have uneven
        // decimals to show up rounding: 100 - 60.1234 = 39.8766, which the restored record holds
        // as a Lucro of 39.88.
        Installation::execute(
            inst->vorta,
            "DELETE FROM preco_anterior;\nDELETE FROM Calculo;\n"
            "UPDATE Produtos SET Custo_Saida = 60.1234, Custo_Filial = 55.5, Preco_Fabrica = "
            "40.125 WHERE Codigo_Referencia = 1000001;\n" +
                Product{.codigo = kPlain,
                        .nome = "CAMARA 18",
                        .fabricante = "FAB",
                        .vorta = {20, 21, 22, 23, 24, 25}}
                    .insert() +
                Product{.codigo = kOther,
                        .nome = "OLEO 1L",
                        .fabricante = "FAB",
                        .vorta = {30, 31, 32, 33, 34, 35}}
                    .insert() +
                "INSERT INTO Calculo (Codigo, Nota_Fiscal, IPI, Vlr_AVista, Lancado) VALUES "
                "(1000001, 55, 10, 100, 'SIM');\n");
        w.state().rights.PermCalculo50000 = true;
        w.state().rights.PermNegativo = true;
    }

    // The batch: the family's prices kept, then its normal product saved at a new cash price
    // (which writes its copies too); the other families priced directly.
    void runBatch() {
        // The prices must be kept before the first write, or the new ones would be kept as the
        // previous ones. kPlain is left out on purpose, as the family that an undo has to leave
        // alone. kRun is also the Execucao of the list rows, which ties the list to these kept
        // prices.
        w.app.dispatch([&] {
            w.window->saving().SavePreviousPrices(kNormal, kRun);
            w.window->saving().SavePreviousPrices(kOther, kRun);
        });
        w.load("VORTA", kNormal);
        // A failed ASSERT ends only this helper and not the test that called it, so a failure here
        // is the first one to look at when later checks fail as well.
        ASSERT_TRUE(w.state().ProductLoaded);
        w.dialogs->clear();  // the origin notice of the load
        w.input->typeInto(w.sheet().control(Field::VlCalculado1), "150");
        // These batch marks are set just for this save and the two flags are cleared again after
        // it. The file name given here differs from the CalcTemp.xml that the undo writes, so a
        // record shows which of the two wrote it last.
        w.state().CalculoEmLote = true;
        w.state().MarcaCalculoLote = true;
        w.state().ArquivoLote = "lote.xlsx";
        w.control("btGravar").setEnabled(true);
        w.app.dispatch([&] { w.window->saving().SaveCalculation(); });
        w.state().CalculoEmLote = false;
        w.state().MarcaCalculoLote = false;
        // Each price goes down by one: kPlain from 20..25 to 19..24 and kOther from 30..35 to
        // 29..34. A first price of 19 or 29 thus means "as the batch left it" in the checks
        // further down.
        saving::InOwnTransaction(w.window->database().AIBZEPH, [&](data::Transaction& t) {
            w.window->saving().writers().UpdateSixPrices(t, kPlain, {19, 20, 21, 22, 23, 24});
            w.window->saving().writers().UpdateSixPrices(t, kOther, {29, 30, 31, 32, 33, 34});
        });
        // What the run left each family whose prices it kept with, as the run records it.
        data::Connection& c = w.window->database().AIBZEPH;
        // This has to follow the last write to both families. A state read earlier would differ
        // from the rows that the undo finds, and a family that differs from its recorded state is
        // not put back.
        saving::InOwnTransaction(c, [&](data::Transaction& t) {
            for (int family : {kNormal, kOther})
                KeepLeftState(c, t, kRun, family,
                              saving::ReadFamilyState(c, t, family, family, false));
        });
        // The batch must run without a single dialog. A message here would mean that the save
        // asked or refused something, and the prices might not be the ones the tests count on.
        ASSERT_EQ(w.dialogs->messages(), std::vector<std::string>{});
    }

    // Each call replaces the window of the call before, so a returned reference is good only until
    // the next call. The user REVISOR is written into the records by an undo, which tells them
    // apart from those of the batch.
    TFrmLote& batchWindow(std::vector<ListRecord> rows) {
        frm = std::make_unique<TFrmLote>(w.app, w.window->database(), flags,
                                         BatchContext{.EmpresaLote = "VORTA",
                                                      .CurrentUserName = "REVISOR",
                                                      .Rights = {.PermCalculo = true,
                                                                 .PermCalculo50000 = true,
                                                                 .PermNegativo = true,
                                                                 .RestrictedPromotions = {}}});
        frm->csDados().replace(std::move(rows));
        // From here on messages() holds only what the next commands show. The tests queue their
        // answers after this call.
        w.dialogs->clear();
        return *frm;
    }
    // Works on the window made by batchWindow, which must have been called first because frm is
    // empty until then.
    void click(const char* name) { toolkit::UserInput(frm->form()).click(frm->control(name)); }
    // "Desfazer" of a list of both families with kept prices, answered Yes: what it reported.
    std::optional<UndoResult> undoBoth() {
        // The result arrives through the UndoDone hook, which is set before the click. The
        // optional stays empty if the undo never reports, so callers assert on it before reading
        // it. kNormal comes first in the list, an order that the test with the held row depends
        // on.
        batchWindow({listRow(inst->vorta, kNormal), listRow(inst->vorta, kOther)});
        std::optional<UndoResult> reported;
        frm->hooks().UndoDone = [&](const UndoResult& r) { reported = r; };
        w.dialogs->answer(Button::Yes);
        click("btDesfazer");
        return reported;
    }
    // Three rows but two families: 5000001 is a copy of 1000001, so it must not be counted as a
    // family of its own, and kPlain has no kept prices.
    std::vector<ListRecord> familyList() {
        return {listRow(inst->vorta, kNormal), listRow(inst->vorta, 5000001),
                listRow(inst->vorta, kPlain)};
    }

    // Built from *inst while the fixture is being constructed, so the installation has to exist
    // before SetUp runs.
    Window w{*inst};
    BatchFlags flags;
    std::unique_ptr<TFrmLote> frm;
};

TEST_F(Undo, AfterABatchTheFamilyGetsBackExactlyWhatItHad) {
    const std::string familyState =
        "SELECT Codigo, Vorta1, Vorta2, Vorta3, Vorta4, Vorta5, Vorta6, Custo_Saida, "
        "Custo_Filial, Preco_Fabrica, Estoque_Atual FROM Produtos WHERE Codigo_Referencia = "
        "1000001 ORDER BY Codigo";
    // Estoque_Atual is among the columns to show that putting prices back does not disturb the
    // stock. The list is also built before the batch, so its rows hold the old prices.
    const std::vector<std::string> before = saving::test::rows(inst->vorta, familyState);
    const std::vector<ListRecord> list = familyList();
    runBatch();
    // Without this check the final comparison would also pass if the batch had changed nothing.
    ASSERT_NE(saving::test::rows(inst->vorta, familyState), before) << "the batch changed it";

    batchWindow(list);
    w.dialogs->answer(Button::Yes);
    click("btDesfazer");
    // Six products come from two list rows, because the undo restores the whole family: 1000001
    // and its copies 5000001 to 9000001. The first message is the question and the second the
    // report, which names the family that was skipped.
    EXPECT_EQ(
        w.dialogs->messages(),
        (std::vector<std::string>{
            "Voltar 6 produtos (1 família) aos preços guardados em 15/03/2024?\r1 família "
            "da lista não tem preço anterior guardado pela última execução da lista e não será "
            "alterada.",
            "6 produtos voltaram aos preços anteriores.\rSem preço anterior guardado pela última "
            "execução (não alterados): 1000002"}));
    EXPECT_EQ(saving::test::rows(inst->vorta, familyState), before);
    EXPECT_EQ(one(inst->vorta, "SELECT Vorta1, Vorta6 FROM Produtos WHERE Codigo = 1000002"),
              "19.00|24.00")
        << "a family without kept prices stays as the batch left it";

    // The records say what the rows went back to, who restored them, and keep the entry data.
    EXPECT_EQ(one(inst->vorta,
                  "SELECT Usuario, calculo_lote, arquivo, Nota_Fiscal, IPI, Vlr_AVista, "
                  "Vlr_BALCAO2, Custo_Saida, Lucro, Valor_Fabrica, Vlr_Filial, Data, Hora FROM "
                  "Calculo WHERE Codigo = 1000001"),
              "REVISOR|D|CalcTemp.xml|55.00|10.00|100.00|112.00|60.1234|39.88|40.125|55.50|"
              "15/03/2024 00:00:00|10:30:00");
    // Each copy gets a record at its own cash price. The query would also return 1000002 and
    // 1000003, so their absence shows that a price-only write makes no record.
    EXPECT_EQ(saving::test::rows(inst->vorta,
                                 "SELECT Codigo, Vlr_AVista, calculo_lote FROM Calculo WHERE "
                                 "Codigo <> 1000001 ORDER BY Codigo"),
              (std::vector<std::string>{"5000001|12.90|D", "6000001|11.50|D", "7000001|10.90|D",
                                        "8000001|14.90|D", "9000001|99.90|D"}));
    // The highest id is the newest trail row, so this one comes from the undo and not from the
    // batch save, whose cash price was 150.
    EXPECT_EQ(one(inst->vorta,
                  "SELECT FIRST 1 usuario, Vlr_AVista FROM log_calculo WHERE codigo = 1000001 "
                  "ORDER BY id DESC"),
              "REVISOR|100.00");
}

TEST_F(Undo, RefusedOrAnsweredNoWritesNothing) {
    struct Case {
        const char* what;
        std::vector<ListRecord> rows;
        std::vector<Button> answers;
        std::vector<std::string> messages;
    };
    // One batch serves all the cases. That works only because each case must leave the store
    // untouched, which the loop checks before the next one starts.
    runBatch();
    // A single row of another store refuses the whole list, even though the other row could be
    // undone. The refusals come without a question, so only the case answered No queues an answer.
    const std::vector<Case> cases = {
        {"another store's list",
         {listRow(inst->vorta, kNormal), listRow(inst->vorta, 5000001, "FERNO")},
         {},
         {"Desfazer não realizado: a lista tem produtos da loja \"FERNO\" e a loja escolhida é "
          "VORTA.\rNada foi alterado."}},
        {"answered No",
         familyList(),
         {Button::No},
         {"Voltar 6 produtos (1 família) aos preços guardados em 15/03/2024?\r1 família da lista "
          "não tem preço anterior guardado pela última execução da lista e não será alterada."}},
        {"an empty list", {}, {}, {"A lista está vazia: não há o que desfazer."}},
        {"no kept prices",
         {listRow(inst->vorta, kPlain)},
         {},
         {"Nenhuma família da lista tem preço anterior guardado pela última execução da lista: "
          "nada foi alterado."}},
    };
    const std::vector<std::string> batched = storeState(inst->vorta);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        batchWindow(c.rows);
        for (Button b : c.answers)
            w.dialogs->answer(b);
        click("btDesfazer");
        EXPECT_EQ(w.dialogs->messages(), c.messages);
        // The trail is part of the snapshot, so an undo that was refused or declined must not log
        // anything either.
        EXPECT_EQ(storeState(inst->vorta), batched);
    }
}

TEST_F(Undo, AFamilyThatCannotBeWrittenStaysAsItWasAndTheOnesBeforeAreBack) {
    runBatch();
    // The expected price is taken from the kept row itself, so the last check compares the product
    // with what was really stored for it.
    const std::string normal = one(inst->vorta,
                                   "SELECT preco1 FROM preco_anterior WHERE "
                                   "codigo_promocional = 1000001");
    // Another clerk's transaction holds the second family's row.
    data::Connection other;
    TempDatabases::connect(other, inst->vorta);
    data::Transaction holder(other);
    data::Query hold(other, holder);
    holder.start();
    hold.setSql("update produtos set obs = 'EM USO' where codigo = 1000003");
    // The update is executed but not committed, so the row of 1000003 stays locked against other
    // transactions until the rollback below.
    hold.execSql();

    const std::optional<UndoResult> reported = undoBoth();
    // What was put back is reported, the undo as not complete.
    ASSERT_TRUE(reported);
    // The families are written in list order and the first is finished before the second fails.
    // Its six products therefore stay restored and are reported, although the undo as a whole is
    // not complete.
    EXPECT_FALSE(reported->complete);
    EXPECT_EQ(reported->families, std::vector<int>{kNormal});
    EXPECT_EQ(reported->restored.size(), 6u);
    const std::vector<std::string> messages = w.dialogs->messages();
    ASSERT_EQ(messages.size(), 2u);
    // The message is checked in two pieces because the text between them, the reason for the stop,
    // is not fixed by this test.
    EXPECT_NE(messages[1].find("O desfazer parou na família 1000003: "), std::string::npos)
        << messages[1];
    EXPECT_NE(messages[1].find("Essa família e as seguintes ficaram como estavam; 6 produtos já "
                               "voltaram aos preços anteriores."),
              std::string::npos)
        << messages[1];
    // Releases the row and drops the 'EM USO' note. The 29.00 read afterwards is the price of the
    // batch, where a restored family would show 30.00.
    holder.rollback();
    EXPECT_EQ(one(inst->vorta, "SELECT Vorta1 FROM Produtos WHERE Codigo = 1000001"), normal);
    EXPECT_EQ(one(inst->vorta, "SELECT Vorta1 FROM Produtos WHERE Codigo = 1000003"), "29.00");
}

// Another clerk's work after the run: a new calculation of one family (its prices as they were)
// and a new price of the other. Neither is put back over it.
TEST_F(Undo, AFamilyChangedSinceItsRunStaysAsItIsAndIsNamed) {
    // The two changes test different parts of the recorded state: 1000001 differs only in the user
    // of its record, with all prices equal, and 1000003 only in one price. Either is enough to
    // keep the family from being put back.
    runBatch();
    Installation::execute(inst->vorta,
                          "UPDATE Calculo SET Usuario = 'OUTRO' WHERE Codigo = 1000001;\n"
                          "UPDATE Produtos SET Vorta2 = 77 WHERE Codigo = 1000003;\n");
    const std::vector<std::string> changed = storeState(inst->vorta);
    const std::optional<UndoResult> reported = undoBoth();
    ASSERT_TRUE(reported);
    // The user did answer Yes, so the families are left out during the undo itself. They are
    // reported under changed, in list order, and nothing counts as restored.
    EXPECT_EQ(reported->changed, (std::vector<int>{kNormal, kOther}));
    EXPECT_TRUE(reported->restored.empty());
    EXPECT_EQ(storeState(inst->vorta), changed);
    EXPECT_NE(w.dialogs->messages().back().find(
                  "Alterados por outro usuário depois da execução (não alterados): 1000001, "
                  "1000003"),
              std::string::npos)
        << w.dialogs->messages().back();
}

TEST_F(Undo, InTheResultViewOfARunThatKeptThePrices) {
    const std::string families =
        "SELECT Codigo, Vorta1, Vorta2, Vorta3, Vorta4, Vorta5, Vorta6, Custo_Saida, "
        "Custo_Filial, Preco_Fabrica FROM Produtos WHERE Codigo_Referencia IN (1000001, 1000002) "
        "ORDER BY Codigo";
    const std::vector<std::string> before = saving::test::rows(inst->vorta, families);
    // Here the run itself keeps the prices, for both families, so kPlain can be undone as well.
    // The new cash prices are 150 against 100 and 30 against 20, both a rise of 50 percent.
    std::vector<ListRecord> list = {listRow(inst->vorta, kNormal), listRow(inst->vorta, kPlain)};
    list[0].set(F::NovoPreco1, 150.0);
    list[1].set(F::NovoPreco1, 30.0);
    const auto file = w.folder.path() / "lista.xml";
    SaveListFile(list, file);

    // "Automático": the list file opened, "Guardar Preço Anterior", "Executar", "Yes"; in the
    // result view the list of changes, then "Desfazer", "Yes", and "Fechar".
    w.dialogs->answerModal([&](toolkit::Form& f) {
        toolkit::UserInput in(f);
        w.dialogs->answerFile(file);
        in.click(f.control("Button4"));
        // The window is opened by the program here and not by batchWindow, so the flag is set in
        // the shared batch flags and not in the fixture's own. "Executar" is enabled by hand below
        // because opening a list file does not enable it.
        LibraryBatchFlags().LoteAplicarPrecos = true;
        f.control("eSalvarPrecos").setChecked(true);
        f.control("eLucroNegativo").setChecked(true);
        f.control("btCalcular").setEnabled(true);
        in.click(f.control("btCalcular"));
        return toolkit::ModalResult::Ok;
    });
    w.dialogs->answer(Button::Yes);
    std::vector<std::string> afterRun;
    w.dialogs->answerModal([&](toolkit::Form& f) {
        toolkit::UserInput in(f);
        // Only inside this second modal answer can the prices be read after the run and before the
        // undo. Clearing the dialogs next leaves just the three messages that are checked at the
        // end.
        afterRun = saving::test::rows(inst->vorta, families);
        w.dialogs->clear();
        w.dialogs->answerInput("alteracoes.csv");
        in.click(f.control("btAlteracoes"));
        w.dialogs->answer(Button::Yes);
        in.click(f.control("btDesfazer"));
        in.click(f.control("btFechar"));
        return toolkit::ModalResult::Cancel;
    });
    // Everything above was only queued. This click starts the whole sequence and returns after
    // both windows have closed, so the answers must be queued in the order in which the dialogs
    // appear.
    w.input->click(w.control("Button5"));

    ASSERT_NE(afterRun, before) << "the run changed the prices";
    const std::vector<std::string> messages = w.dialogs->messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_NE(messages[0].find("alteracoes.csv (2 produtos)"), std::string::npos) << messages[0];
    // Seven products are the six of family 1000001 plus 1000002, which has no copies.
    EXPECT_EQ(messages[1], "Voltar 7 produtos (2 famílias) aos preços guardados em 15/03/2024?");
    EXPECT_EQ(messages[2], "7 produtos voltaram aos preços anteriores.");
    EXPECT_EQ(saving::test::rows(inst->vorta, families), before);
    EXPECT_EQ(one(inst->vorta,
                  "SELECT Usuario, calculo_lote, arquivo FROM Calculo WHERE Codigo = "
                  "1000002"),
              std::string(product::test::kClerk) + "|D|CalcTemp.xml");
    // Opened as binary so that the line ends are read as written. Searching from "\r\n" makes sure
    // that the code stands at the start of a line.
    std::ifstream in(w.folder.path() / "ListaCalculo" / "alteracoes.csv", std::ios::binary);
    const std::string csv{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NE(csv.find("\r\n1000001;PNEU 90/90-18;NORMAL;100,00;150,00;50,00;"), std::string::npos)
        << csv;
    EXPECT_NE(csv.find("\r\n1000002;CAMARA 18;NORMAL;20,00;30,00;50,00;"), std::string::npos)
        << csv;
}

TEST_F(Undo, TheListOfChangedPrices) {
    // Of these four rows only the first may appear in the result: the second keeps its prices, the
    // third has no product and the fourth belongs to another store.
    std::vector<ListRecord> list = {listRow(inst->vorta, kPlain), listRow(inst->vorta, kOther),
                                    listRow(inst->vorta, 1999999),
                                    listRow(inst->vorta, kOther, "FERNO")};
    saving::InOwnTransaction(w.window->database().AIBZEPH, [&](data::Transaction& t) {
        // Only the first and the sixth price change, 20 to 22 and 25 to 26.5. The four between are
        // written with their old values.
        w.window->saving().writers().UpdateSixPrices(t, kPlain, {22, 21, 22, 23, 24, 26.5});
    });
    const std::filesystem::path folder = w.folder.path() / "ListaCalculo";

    batchWindow(list);
    // A name without an extension becomes an .xlsx workbook, while the name ending in .csv further
    // down selects the text form.
    w.dialogs->answerInput("alteracoes");
    click("btAlteracoes");
    const std::filesystem::path xlsx = folder / "alteracoes.xlsx";
    EXPECT_EQ(w.dialogs->messages(), std::vector<std::string>{"Lista de alterações salva em " +
                                                              xlsx.string() + " (1 produto)."});
    const auto sheet = workbook::OpenWorksheet(xlsx, 1);
    auto text = [&](const char* col, int row) { return workbook::CellText(sheet->cell(col, row)); };
    EXPECT_EQ(text("A", 1), "Código");
    EXPECT_EQ(text("D", 1), "À vista anterior");
    EXPECT_EQ(text("F", 1), "Dif. % à vista");
    EXPECT_EQ(text("P", 1), "Balcão II novo");
    std::string line;
    // From column D on, each price stands as an old and new pair, with the cash difference in F:
    // (22 - 20) / 20 gives 10 percent. G and H are the unchanged second price, O and P the sixth.
    for (const char* col : {"A", "B", "C", "D", "E", "F", "G", "H", "O", "P"})
        line += text(col, 2) + " ";
    EXPECT_EQ(line, "1000002 CAMARA 18 NORMAL 20 22 10 21 21 25 26,5 ");
    EXPECT_EQ(sheet->cell("A", 3), workbook::CellValue{}) << "only the changed row";

    // The text for spreadsheets in Portuguese; nothing changed, no file.
    w.dialogs->clear();
    w.dialogs->answerInput("alteracoes.csv");
    click("btAlteracoes");
    std::ifstream in(folder / "alteracoes.csv", std::ios::binary);
    const std::string csv{std::istreambuf_iterator<char>(in), {}};
    // Everything after the heading line is compared, so a second product or a missing final line
    // end would fail.
    EXPECT_EQ(csv.substr(csv.find("\r\n") + 2),
              "1000002;CAMARA 18;NORMAL;20,00;22,00;10,00;21,00;21,00;22,00;22,00;23,00;23,00;"
              "24,00;24,00;25,00;26,50\r\n");
    // No file name is queued, because with nothing changed the command must stop before asking for
    // one.
    batchWindow({listRow(inst->vorta, kOther)});
    click("btAlteracoes");
    EXPECT_EQ(w.dialogs->messages(),
              std::vector<std::string>{
                  "Nenhum preço da lista foi alterado: não há lista de alterações."});
}

}  // namespace
}  // namespace pravec::batch
