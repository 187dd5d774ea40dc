// Saving a calculation as a clerk does, on real embedded databases: the rows and calculation
// records written, read back, with the prices, exit costs, expense rates and margins worked out
// by hand; the refusals; a save that fails half-way; the batch marking; the out-of-state step at
// FERNOG; the trail of calculations. What the save does alone runs on the load and the save
// without the window (saving_on_a_form.h); the window keeps what its composition does: the error
// handler, F5, the out-of-state module.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/connection.h"
#include "pricing/standard_prices.h"
#include "product/installation.h"
#include "saving/saving_on_a_form.h"
#include "saving/writers.h"
#include "toolkit/keys.h"
#include "toolkit/utf8.h"

namespace pravec::saving::test {
namespace {

using pricing::Field;
using product::test::Installation;
using product::test::kClerk;
using product::test::Product;
using product::test::query;
using product::test::UncommittedChange;
using product::test::Window;
using toolkit::Control;

// The standard price points of these tests.
const std::vector<double> kPoints = {0.90,  50.90, 85.90, 88.90,  89.90,  90.90,  91.90,
                                     92.90, 93.90, 94.90, 95.90,  96.90,  97.90,  99.90,
                                     101.9, 104.9, 109.9, 114.90, 119.90, 124.90, 500};

// A normal product and its copies in the promotion tables given ("50 60 70 80 90").
std::string family(int code, const std::string& nome, const std::string& tables) {
    // The normal product comes first, then one insert per promotion table asked for. The result is
    // one SQL script, so several families can be joined with + and run in a single execute.
    std::string sql = Product{.codigo = code, .nome = nome, .fabricante = "FAB"}.insert();
    for (const char* table : {"50", "60", "70", "80", "90"}) {
        if (tables.find(table) != std::string::npos) {
            // The copy's code takes its first digit from the table and the rest from the normal
            // code: table 50 and code 1100002 give 5 × 1,000,000 + 100002 = 5100002. The copy's
            // referencia stays the normal code, and that is what makes them one family.
            const int copy = (table[0] - '0') * 1'000'000 + code % 1'000'000;
            sql += Product{.codigo = copy, .referencia = code, .nome = nome, .fabricante = "FAB"}
                       .insert();
        }
    }
    return sql;
}

// Everything a save can write for the family of `code`, and the promotion table.
std::string familyRows(const std::string& database, int code) {
    // Selects by reference code, so one code brings the normal product and its copies together.
    // The order by codigo keeps the text the same from one call to the next, since two results are
    // compared as plain strings.
    const std::string family =
        " where codigo_referencia = " + std::to_string(code) + " order by codigo";
    const std::string codes = "(select codigo from produtos" + family + ")";
    // The # marks keep the four results apart, so a row missing from one table cannot be made up
    // for by a row in the next. The promotion table is read whole, not only for the family, so a
    // change to any entry there shows too.
    return query(database, "select * from produtos" + family) + "#" +
           query(database, "select * from calculo where codigo in " + codes + " order by codigo") +
           "#" +
           query(database, "select * from log_calculo where codigo in " + codes + " order by id") +
           "#" + query(database, "select * from tabela order by codigo");
}

// The two overloads let the templates below work on either kind of window: the full one keeps its
// engine inside its main window, the form keeps one of its own.
pricing::PriceEngine& engineOf(Window& w) {
    return w.window->engine();
}
pricing::PriceEngine& engineOf(SavingOnAForm& w) {
    return w.engine();
}

// Gives a promotion quantity box its value; the box is made where the panel has none yet.
template <class W>
void setQuantity(W& w, const char* name, int value) {
    // find gives null for a missing box, which is why it comes before add. On the bare form the
    // quantity boxes may not exist yet, and the save reads them from the form.
    Control* box = w.form().find(name);
    if (box == nullptr)
        box = &w.form().add(name, toolkit::ControlKind::Edit);
    box->setText(std::to_string(value));
}

// The sheet of a loaded product as the tests save it: the focus on the Save button (leaving the
// date, which marks the sheet changed), the test's price points, the 50.000 right, and every
// field at a value of the test's, so that the copies' exit costs can be worked out by hand:
//   factory value 40, exit ICMS 12 % less a credit of 3, PIS 1,65 % less 0,50, Cofins 7,6 % less
//   2, IRPJ 1,2 %, CSLL 1,08 %, the table's expenses, CAT 100 (the taxes on the whole price).
template <class W>
void prepare(W& w) {
    using enum Field;
    // The focus moves before any field gets its value, so whatever leaving the last field sets off
    // is over by then and cannot disturb the numbers below. Tests that want other values or rights
    // must set them after prepare, which overwrites both.
    w.input->focus(w.control("btGravar"));
    engineOf(w).setStandardPrices(pricing::StandardPriceTable(kPoints));
    w.state().rights.PermCalculo50000 = true;
    pricing::CalculationSheet& s = w.sheet();
    // Clears each field first, so nothing the load brought in leaks into the hand-worked sums. The
    // cast relies on the Field values running from 0 to kFieldCount - 1 without gaps.
    for (std::size_t i = 0; i < pricing::kFieldCount; ++i)
        s.setValue(static_cast<Field>(i), 0);
    // The normal row's figures agree with each other: cash price 100 less exit cost 70,12 leaves
    // the margin of 29,88. The out-of-state prices 101 to 104 and the former prices 95 to 98
    // differ from the rest, so a value written to the wrong column shows up.
    const std::pair<Field, double> values[] = {
        {VlCalculado1, 100}, {VlCalculado2, 103}, {VlCalculado3, 106},     {VlCalculado4, 109},
        {VlBalcao5, 112},    {VlBalcao6, 118},    {eCusto, 70.12},         {eLucro, 29.88},
        {eCAT, 100},         {eValorFabrica, 40}, {eICMS_Saida, 12},       {vICMS_Entrada, 3},
        {ePIS_Saida, 1.65},  {vPIS_Entrada, 0.5}, {eCofins_Saida, 7.6},    {vCofins_Entrada, 2},
        {eIRPJ, 1.2},        {eCSLL, 1.08},       {eQuantMaxima, 4},       {eFilial, 55.5},
        {vlrFora1, 101},     {vlrFora2, 102},     {vlrFora3, 103},         {vlrFora4, 104},
        {vlAtual1, 95},      {vlAtual2, 96},      {vlAtual3, 97},          {vlAtual4, 98},
        {eNF, 60},           {ePedido, 66},       {vCofins_Saida, 1.2345},
    };
    for (auto [field, value] : values)
        s.setValue(field, value);
    // The 50.000 table has three boxes for four quantity columns, so its rows read 5 6 7 7, the
    // third repeated. The 80.000 and 60.000 tables have one box that fills the four columns (8 8 8
    // 8), and the 70.000 table has four. The normal row takes eQuantMaxima.
    const std::pair<const char*, int> quantities[] = {
        {"eQde501", 5},  {"eQde502", 6},  {"eQde503", 7},  {"eQde80", 8},   {"eQde60", 9},
        {"eQde701", 11}, {"eQde702", 12}, {"eQde703", 13}, {"eQde704", 14},
    };
    for (auto [name, value] : quantities)
        setQuantity(w, name, value);
}

template <class W>
void clickSave(W& w) {
    // Goes through the button as a clerk's click does, so the button's own handling is part of
    // what is tested. The batch tests call SaveCalculation directly instead.
    w.input->click(w.control("btGravar"));
}

// Inside this namespace the name Saving means this fixture, not the class under test, which the
// tests reach through w.saving(). The tests share the store databases set up here.
class Saving : public product::test::InstallationTest {
  protected:
    // GoogleTest runs this once for the suite, so what one test saves is still there for the next.
    // Most tests therefore work on a family of their own, and one that reuses a family must cope
    // with the rows left in it.
    static void SetUpTestSuite() {
        // The base class goes first: it makes the installation that addStore and the inserts below
        // need. This function hides the base's, so without the call it would not run.
        InstallationTest::SetUpTestSuite();
        stores["ZELMAR"] = inst->addStore("ZELMAR");
        stores["ZMA-1"] = inst->addStore("ZMA-1");
        stores["VORTA"] = inst->vorta;
        // The families differ in the copies they have, which decides the rows a save can write:
        // 1100005 has only 50.000 and 70.000 copies, 1100007 none. 7000000 and 9000000 stand
        // alone, with no normal product behind them. Only 1100005 gets a minimum price row, at 0
        // until a test raises it.
        Installation::execute(
            inst->vorta,
            family(1100002, "RETENTOR", "50 60 70 80 90") + family(1100003, "ESPELHO", "50") +
                Product{.codigo = 7000000, .nome = "ANTIGO", .fabricante = "FAB"}.insert() +
                Product{.codigo = 9000000, .nome = "ANTIGO", .fabricante = "FAB"}.insert() +
                family(1100004, "GUIDAO", "70") + family(1100005, "PEDAL", "50 70") +
                family(1100006, "CORRENTE", "50 60 70 80 90") + family(1100007, "FAROL", "") +
                family(1100010, "BANCO", "50 60") + family(1100011, "BUZINA", "") +
                family(1100013, "LANTERNA", "") + family(1234567, "CABO", "50 60 70") +
                family(2234567, "CABO", "") +
                "INSERT INTO produtos_preco_minimo (produto, valor, valor2) VALUES (1100005, 0, "
                "0);\n");
        // 1234567 is in both ZELMAR and VORTA, so the same code and price can be worked out under
        // the counter price rules of the two stores.
        Installation::execute(
            stores.at("ZELMAR"),
            family(1100001, "PNEU 90/90-18", "50 60 70 80 90") + family(1234567, "CABO", ""));
        // 1100011 is in ZMA-1 as well as in VORTA, so the clean-up of the promotion table can be
        // compared between them after the same save.
        Installation::execute(stores.at("ZMA-1"), family(1100011, "BUZINA", ""));
        // The copy 5100012 starts with prices of 15 to 20, far from the 101 to 104 that the save
        // writes as out-of-state prices, so the test can tell which set the sheet took. 1100014
        // has no copy, for the case with nothing to switch to.
        Installation::execute(inst->fernog, Product{.codigo = 1100012,
                                                    .nome = "OLEO 2T",
                                                    .fabricante = "MOBIL",
                                                    .querma = {20, 21, 22, 23},
                                                    .cstIcms = "60",
                                                    .cstPis = "04"}
                                                    .insert() +
                                                Product{.codigo = 5100012,
                                                        .referencia = 1100012,
                                                        .nome = "OLEO 2T",
                                                        .fabricante = "MOBIL",
                                                        .vorta = {15, 16, 17, 18, 19, 20}}
                                                    .insert() +
                                                Product{.codigo = 1100014,
                                                        .nome = "OLEO 4T",
                                                        .fabricante = "MOBIL",
                                                        .cstIcms = "60",
                                                        .cstPis = "01"}
                                                    .insert());
    }

    // The store databases by store code.
    static inline std::map<std::string, std::string> stores;
};

// What one product row and its calculation record must hold after the save, as query prints it.
// The same prices are compared with both tables. The margin is the part of the cash price left
// after the exit cost: (89,90 - 64,6435) / 89,90 = 28,09 %.
struct RowCase {
    int code;
    const char* prices;  // cash, 30, 30/60, 30/60/90 days, counter I, counter II
    const char* exitCost;
    const char* expense;
    const char* commission;
    const char* quantities;
    const char* margin;
};

// The two stores cover both sets of rules. For VORTA's 50.000 copy, 89,90 / 0,97 = 92,68 snaps to
// 92,90, 92,90 / 0,95 = 97,79 to 97,90, and counter I, 97,90 × 1,03 = 100,84, to 99,90. Its
// expenses are 13 % instead of 10 %, which adds 2,697 to the 64,64347 worked out above: 67,3405.
struct FamilyCase {
    const char* store;
    int code;
    // In the order of the writes: NORMAL, 50.000, 80.000, 60.000, 70.000, 90.000.
    std::vector<RowCase> rows;
};

// The normal row takes the sheet's prices and exit cost. Base 100 - 7 % = 93. 50.000: 93 - 3 % =
// 90,21 snaps to 89,90; the term prices by the divisors (special line 0,99 / 0,985 / 0,98,
// otherwise 0,97 / 0,975 / 0,95), the 90-day price from the 30-day one; counter I × 1,03; counter
// II × 1,13 in a group store, × 1,08 elsewhere. 80.000: the same prices, the exit cost at
// the 70.000 expense rate. 60.000: 93 × 0,99 = 92,07 snaps to 91,90 for all six. 70.000: 93 at
// least 91,90 gives 92,90, then + 1 % a term, counter II from the 30/60/90-day price above counter
// I. 90.000: the sheet's prices snapped, each above the one before. Exit cost at 89,90 with
// expenses of 10 %: 40 + 8,99 + IRPJ 1,0788 + CSLL 0,97092 + ICMS (10,788 - 3) + PIS (1,48335 -
// 0,5) + Cofins (6,8324 - 2) = 64,64347.
const FamilyCase kFamilies[] = {
    {"ZELMAR",
     1100001,
     {
         {1100001, "100.00 103.00 106.00 109.00 112.00 118.00", "70.1200", "15.00", "3.00",
          "4 4 4 4", "29.88"},
         {5100001, "89.90 90.90 91.90 92.90 95.90 104.90", "64.6435", "10.00", "0.50", "5 6 7 7",
          "28.09"},
         {8100001, "89.90 90.90 91.90 92.90 95.90 104.90", "67.3405", "13.00", "3.00", "8 8 8 8",
          "25.09"},
         {6100001, "91.90 91.90 91.90 91.90 91.90 91.90", "67.1521", "12.00", "1.00", "9 9 9 9",
          "26.93"},
         {7100001, "92.90 93.90 94.90 95.90 97.90 109.90", "68.4364", "13.00", "1.00",
          "11 12 13 14", "26.33"},
         {9100001, "99.90 101.90 104.90 109.90 114.90 119.90", "71.9925", "14.00", "3.00",
          "1 1 1 1", "27.94"},
     }},
    {"VORTA",
     1100002,
     {
         {1100002, "100.00 103.00 106.00 109.00 112.00 118.00", "70.1200", "17.00", "5.00",
          "4 4 4 4", "29.88"},
         {5100002, "89.90 92.90 94.90 97.90 99.90 104.90", "67.3405", "13.00", "1.00", "5 6 7 7",
          "25.09"},
         {8100002, "89.90 92.90 94.90 97.90 99.90 104.90", "69.1385", "16.00", "5.00", "8 8 8 8",
          "23.09"},
         {6100002, "91.90 91.90 91.90 91.90 91.90 91.90", "68.9901", "14.00", "3.00", "9 9 9 9",
          "24.93"},
         {7100002, "92.90 93.90 94.90 95.90 97.90 104.90", "70.2944", "15.00", "3.00",
          "11 12 13 14", "24.33"},
         {9100002, "99.90 101.90 104.90 109.90 114.90 119.90", "74.9895", "17.00", "5.00",
          "1 1 1 1", "24.94"},
     }},
};

// Each store gets a form of its own, so the counts of beeps and saves start from zero in both
// rounds.
TEST_F(Saving, ANormalProductWithAllFiveCopiesWritesSixRowsAndRecordsInOneCommit) {
    for (const FamilyCase& c : kFamilies) {
        SCOPED_TRACE(c.store);
        const std::string& db = stores.at(c.store);
        SavingOnAForm w(*inst);
        w.load(c.store, c.code);
        ASSERT_TRUE(w.state().ProductLoaded);
        prepare(w);
        w.control("eECommerce").setChecked(true);
        // Counted after the load and the preparation, so the difference holds only the commits of
        // the save itself.
        const std::size_t commits = w.database().AIBZEPH.commitCount();
        // A load can show notices of its own. Clearing them makes the empty list below a statement
        // about the save alone.
        w.dialogs->clear();
        clickSave(w);
        EXPECT_EQ(w.dialogs->messages(), std::vector<std::string>{});
        // One commit for six products, six records and the trail: the family is saved whole or not
        // at all. The half-way failure test depends on the same rule.
        EXPECT_EQ(w.database().AIBZEPH.commitCount() - commits, 1u);

        std::string order;
        for (const RowCase& r : c.rows) {
            SCOPED_TRACE(r.code);
            const std::string code = std::to_string(r.code);
            EXPECT_EQ(query(db,
                            "select vorta1, vorta2, vorta3, vorta4, vorta5, vorta6 from "
                            "produtos where codigo = " +
                                code),
                      r.prices);
            // The rates depend on both table and store, while the exit cost follows from the
            // snapped cash price. The 80.000 row shows that these can part: in VORTA its own
            // expense rate is 16 %, but its cost uses the 70.000 rate of 15 %, 64,64347 + 5 % of
            // 89,90 = 69,1385.
            EXPECT_EQ(query(db,
                            "select custo_saida, despesa, comissao from produtos where codigo "
                            "= " +
                                code),
                      std::string(r.exitCost) + " " + r.expense + " " + r.commission);
            EXPECT_EQ(query(db,
                            "select quant1, quant2, quant3, quant4 from produtos where codigo "
                            "= " +
                                code),
                      r.quantities);
            // What every row of one save takes from the sheet.
            EXPECT_EQ(query(db,
                            "select querma1, querma2, querma3, querma4, vortaant1, vortaant2, "
                            "vortaant3, vortaant4, cat, custo_filial, preco_fabrica, "
                            "desconto, site from produtos where codigo = " +
                                code),
                      "101.00 102.00 103.00 104.00 95.00 96.00 97.00 98.00 100 55.50 40.000 "
                      "0.00 S");
            // The calculation record must repeat the prices written to the product, after
            // snapping, and not the sheet's raw ones.
            EXPECT_EQ(query(db,
                            "select vlr_avista, vlr_30dd, vlr_3060dd, vlr_306090dd, "
                            "vlr_balcao1, vlr_balcao2 from calculo where codigo = " +
                                code),
                      r.prices);
            // The date and time are the same in both rounds and loja reads TELURA whichever store
            // was chosen. The value 1,2345 comes back with its four decimals, so this column is
            // not cut to cents.
            EXPECT_EQ(query(db,
                            "select custo_saida, despesa, lucro, usuario, data, hora, loja, "
                            "lancado, novo_calculo, nota_fiscal, pedido, cat, cofins_saida "
                            "from calculo where codigo = " +
                                code),
                      std::string(r.exitCost) + " " + r.expense + " " + r.margin + " " + kClerk +
                          " 15/03/2024 00:00:00 10:30:00 TELURA SIM S 60.00 66.00 100 1.2345");
            // Builds the codes in the order of c.rows, joined with the same bar that query puts
            // between rows, so the trail can be compared as one string.
            order += (order.empty() ? "" : "|") + code;
        }
        // The trail shows the order of the writes.
        EXPECT_EQ(query(db,
                        "select codigo from log_calculo where codigo in (select codigo from "
                        "produtos where codigo_referencia = " +
                            std::to_string(c.code) + ") order by id"),
                  order);
        // Guards the iterators below: end() - 2 is only valid when at least two texts were
        // recorded.
        ASSERT_GE(w.status.asked.size(), 2u);
        EXPECT_EQ(std::vector<std::string>(w.status.asked.end() - 2, w.status.asked.end()),
                  (std::vector<std::string>{"Final de Gravação", "(hidden)"}));
        EXPECT_EQ(w.saveSteps.saved, 1);
        // A finished save leaves the clerk on the code field, ready for the next product. The save
        // that switches to the out-of-state copy ends elsewhere, so this tells the two endings
        // apart.
        EXPECT_EQ(w.form().focused(), &w.sheet().eCodigo());
        EXPECT_EQ(w.beeps, 1);
    }
}

// Each case loads, prepares and tries one save, then compares the family's rows with those from
// before. The last two cases do save: they show that the limits refuse no more than they should.
TEST_F(Saving, RefusalsWriteNothing) {
    // code is what the clerk types and family is the normal code whose rows are watched; they
    // differ when a copy is loaded, as with 5100003 of 1100003. The two last fields have defaults,
    // so a plain refusal can leave them out.
    struct Case {
        const char* what;
        int code;
        int family;
        bool right50000;
        double margin;
        double minimum1, minimum2;  // the family's minimum prices
        std::vector<std::string> messages;
        bool saves = false;
        bool rightNegative = false;
    };
    const std::string gone =
        "Código de tabela inexistentes....\rTabelas promocionais 70000 e 90000 não existem mais";
    // minimum1 is held against the cash price and minimum2 against the 30-day price of each table
    // the family has. With 80 and 94 the cash prices pass, the normal 103 passes, and 92,90 and
    // 93,90 fail. The last case must keep both minimums at 0: the next test saves the same family
    // and would be refused otherwise.
    const Case cases[] = {
        {"table 70000 that no longer exists", 7000000, 7000000, true, 10, 0, 0, {gone}},
        {"table 90000 that no longer exists", 9000000, 9000000, true, 10, 0, 0, {gone}},
        {"a 50.000 code without the right",
         5100003,
         1100003,
         false,
         10,
         0,
         0,
         {"Usuário não tem permissão para calcular essa tabela"}},
        {"a margin of 0,00 without the right",
         1100005,
         1100005,
         true,
         0,
         0,
         0,
         {"Usuário não tem permissão para gravar cálculo com lucro negativo."}},
        // Every check shows its message before the save stops.
        {"the prices below the minimum",
         1100005,
         1100005,
         true,
         10,
         100.01,
         0,
         {"O preço 1 da tabela NORMAL não pode ser menor que o preço mínimo: 100,00 < 100,01",
          "O preço 1 da tabela 50.000 não pode ser menor que o preço mínimo: 89,90 < 100,01",
          "O preço 1 da tabela 70.000 não pode ser menor que o preço mínimo: 92,90 < 100,01"}},
        // The 50.000 cash price would be 89,90; the 70.000 prices from 92,90 on.
        {"the 50.000 price it would derive below the minimum",
         1100005,
         1100005,
         true,
         10,
         90,
         0,
         {"O preço 1 da tabela 50.000 não pode ser menor que o preço mínimo: 89,90 < 90,00"}},
        {"the 50.000 and 70.000 prices below the second minimum",
         1100005,
         1100005,
         true,
         10,
         80,
         94,
         {"O preço 2 da tabela 50.000 não pode ser menor que o preço mínimo: 92,90 < 94,00",
          "O preço 2 da tabela 70.000 não pode ser menor que o preço mínimo: 93,90 < 94,00"}},
        // Without the right a margin of 0,01 is enough.
        {"a margin of 0,01", 1100005, 1100005, true, 0.01, 0, 0, {}, true},
        {"a margin of 0,00 with the right", 1100005, 1100005, true, 0, 0, 0, {}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both minimums are set again in each case, zeros included, so a limit from the case
        // before does not carry over. This comes before the load, so the window has the new limits
        // from the start.
        Installation::execute(
            inst->vorta, "UPDATE produtos_preco_minimo SET valor = " + std::to_string(c.minimum1) +
                             ", valor2 = " + std::to_string(c.minimum2) + ";");
        SavingOnAForm w(*inst);
        w.load("VORTA", c.code);
        ASSERT_TRUE(w.state().ProductLoaded);
        prepare(w);
        // After prepare, which grants the 50.000 right and would undo a refusal set earlier. The
        // same goes for the margin below, which prepare sets to 29,88.
        w.state().rights.PermCalculo50000 = c.right50000;
        w.state().rights.PermNegativo = c.rightNegative;
        w.sheet().setValue(Field::eLucro, c.margin);
        const std::string before = familyRows(inst->vorta, c.family);
        w.dialogs->clear();
        clickSave(w);
        EXPECT_EQ(w.dialogs->messages(), c.messages);
        // The comparison is on the whole family and its trail. A save adds a trail row even when
        // the prices stay the same, so the second saving case still shows a difference from the
        // first.
        EXPECT_EQ(familyRows(inst->vorta, c.family) != before, c.saves);
        EXPECT_EQ(w.saveSteps.saved, c.saves ? 1 : 0);
        // The cursor must be back to normal after a refusal as well as after a save, or the window
        // would look busy for good.
        EXPECT_EQ(w.app.cursor(), toolkit::Cursor::Default);
    }
}

// The save only asks for promotion rows through its steps, and the recorder writes none of them to
// the database. So this test checks the requests, and the six-row test checks the products.
TEST_F(Saving, ThePromotionRowsOfTheCopiesThatTheSaveAsksFor) {
    struct Case {
        const char* what;
        const char* automatico;  // "Entrar nas Promoções"
        bool batchPrices;        // the batch has written the row's prices
        const char* rows;
    };
    // With SIM only the 70.000 copy is asked for; the 50.000 copy joins it once a batch has
    // written the prices, and then NAO does not hold either back. A promotion row carries four
    // prices, without the two counter prices.
    const Case cases[] = {
        {"entering the promotions", "SIM", false,
         "7100005 70000 11 12 13 14 92.90 93.90 94.90 95.90"},
        {"outside the promotions", "NAO", false, ""},
        {"after the batch wrote the prices", "NAO", true,
         "5100005 50000 5 6 7 7 89.90 92.90 94.90 97.90|"
         "7100005 70000 11 12 13 14 92.90 93.90 94.90 95.90"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SavingOnAForm w(*inst);
        // This family also has the minimum price row. The refusal test leaves it at 0 and 0, so no
        // price is refused here.
        w.load("VORTA", 1100005);
        prepare(w);
        // The box lists SIM first and NAO second, hence index 0 or 1.
        w.control("eAutomatico").setItemIndex(std::string(c.automatico) == "SIM" ? 0 : 1);
        w.state().PrecosGravadosLote = c.batchPrices;
        clickSave(w);
        std::string rows;
        for (const std::string& row : w.saveSteps.promotionRows)
            rows += (rows.empty() ? "" : "|") + row;
        // The recorder formats prices with a decimal comma, while the expected rows are written
        // with a point.
        std::replace(rows.begin(), rows.end(), ',', '.');
        EXPECT_EQ(rows, c.rows);
    }
}

// Uses the full window, because the message for the lock comes from its error handler. On the bare
// form, an error that reaches the application counts as a test failure.
TEST_F(Saving, AnErrorHalfWayLeavesTheFamilyAsItWasAndTheWindowUsable) {
    Window w(*inst);
    w.load("VORTA", 1100006);
    ASSERT_TRUE(w.state().ProductLoaded);
    prepare(w);
    const std::string before = familyRows(inst->vorta, 1100006);

    // Another clerk's transaction holds the 70.000 copy's row: the save meets it after the CAT,
    // the normal product, the 50.000, 80.000 and 60.000 copies.
    UncommittedChange holder(inst->vorta,
                             "update produtos set obs = 'EM USO' where codigo = 7100006");

    w.dialogs->clear();
    clickSave(w);
    ASSERT_EQ(w.dialogs->messages().size(), 1u);
    // rfind with position 0 only matches at the very start, so this is a test of how the message
    // begins. Whatever follows the sentence is left open, and the whole text is printed on a
    // failure.
    EXPECT_EQ(
        w.dialogs->messages()[0].rfind("O produto 1100006 da loja VORTA está sendo gravado por "
                                       "outro usuário; tente de novo.",
                                       0),
        0u)
        << w.dialogs->messages()[0];
    // By the time the lock is met, four products of the family have been written, so equality here
    // means that they were rolled back. The holder's own change is still uncommitted and does not
    // show in this query.
    EXPECT_EQ(familyRows(inst->vorta, 1100006), before);
    EXPECT_FALSE(w.control("Panel1").visible());
    EXPECT_EQ(w.app.cursor(), toolkit::Cursor::Default);

    // Once the row is free, the same sheet saves.
    holder.rollback();
    w.dialogs->clear();
    // No load in between: the failed try must leave neither half-written rows nor a sheet that
    // takes its own family for changed by somebody else.
    clickSave(w);
    EXPECT_EQ(w.dialogs->messages(), std::vector<std::string>{});
    EXPECT_EQ(query(inst->vorta, "select vorta1, vorta6 from produtos where codigo = 7100006"),
              "92.90 104.90");
    EXPECT_EQ(query(inst->vorta,
                    "select count(*) from calculo where codigo in (select codigo from "
                    "produtos where codigo_referencia = 1100006)"),
              "6");
}

TEST_F(Saving, AListFileLongerThanItsColumnIsNamedByItsEnd) {
    SavingOnAForm w(*inst);
    w.load("VORTA", 1100007);
    ASSERT_TRUE(w.state().ProductLoaded);
    prepare(w);
    // In bytes the path is 13 + 150 + 1 + 150 + 15 = 329, well over the column. The accented
    // letters sit at the end, in the part that is kept, so a cut that counted bytes as characters
    // would give another result.
    const std::string path =
        "/home/precos/" + std::string(150, 'p') + "/" + std::string(150, 'q') + "/promoção.xml";
    // The record takes the file name only in a batch save, so both marks are set along with the
    // path, and the save is called directly as the batch does.
    w.state().MarcaCalculoLote = true;
    w.state().CalculoEmLote = true;
    w.state().ArquivoLote = path;
    w.app.dispatch([&] { w.saving().SaveCalculation(); });
    // The last 254 characters: the two of "çã" take two bytes each.
    const std::string expected = "…" + path.substr(path.size() - 256);
    EXPECT_EQ(query(inst->vorta, "select arquivo from calculo where codigo = 1100007"), expected);
    // Checks the expected value itself: the ellipsis and 254 characters make 255, although the
    // text takes more bytes than that.
    EXPECT_EQ(toolkit::utf8Length(expected), 255u);
}

// The three cases start with MarcaCalculoLote and a file name set, and only the one that also sets
// CalculoEmLote gets a marked record. The button also forgets the file name, while F5 keeps it,
// which is why each way of saving has its own case.
TEST_F(Saving, TheBatchMarkingAndTheDollarQuotationsOfTheRecord) {
    enum class How { Button, F5, Batch };
    struct Case {
        const char* what;
        How how;
        bool dollars;
        const char* batch;     // calculo_lote and arquivo
        const char* quotes;    // the four quotations and their dates
        const char* keptFile;  // ArquivoLote after the save
        int beeps;
    };
    // What the record holds when no quotation is entered: zeros, and 01/01/1900 in place of each
    // missing date.
    const char* const none =
        "0.00 0.00 0.00 0.00 01/01/1900 00:00:00 01/01/1900 00:00:00 01/01/1900 00:00:00 "
        "01/01/1900 00:00:00";
    const Case cases[] = {
        {"the Save button after a batch", How::Button, false, "[] []", none, "", 1},
        {"F5 after a batch", How::F5, false, "[] []", none, "lista.xml", 1},
        {"a save of the batch", How::Batch, true, "[S] [lista.xml]",
         "5.10 5.15 5.20 5.30 10/01/2024 00:00:00 11/01/2024 00:00:00 12/01/2024 00:00:00 "
         "13/01/2024 00:00:00",
         "lista.xml", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Window w(*inst);
        w.load("VORTA", 1100007);
        ASSERT_TRUE(w.state().ProductLoaded);
        prepare(w);
        w.state().MarcaCalculoLote = true;
        w.state().ArquivoLote = "lista.xml";
        if (c.dollars) {
            // The quotations are filled in only with eDolar shown. The other two cases leave it as
            // the load did and expect the empty values.
            w.control("eDolar").show();
            const std::pair<Field, const char*> quotes[] = {
                {Field::eDolarNegociado, "eDtDolarNegociado"},
                {Field::eDolarCalculado, "eDtDolarCalculado"},
                {Field::eDolarPago, "eDtDolarPago"},
                {Field::eDolarRecalculado, "eDtDolarRecalculado"}};
            const double values[] = {5.10, 5.15, 5.20, 5.30};
            // The dates run from 10/01/2024 to 13/01/2024 and the values differ too, so a swap
            // between any two of the four pairs would show.
            for (std::size_t i = 0; i < 4; ++i) {
                w.sheet().setValue(quotes[i].first, values[i]);
                w.control(quotes[i].second).setText(std::to_string(10 + i) + "/01/2024");
            }
        }
        switch (c.how) {
            case How::Button:
                clickSave(w);
                break;
            case How::F5:
                w.input->pressKey(toolkit::keys::F5);
                break;
            case How::Batch:
                w.state().CalculoEmLote = true;
                w.app.dispatch([&] { w.window->saving().SaveCalculation(); });
                break;
        }
        // The brackets make an empty text visible and tell it from null, since joining a null in
        // SQL gives null, without brackets. The cases save one product again and again, yet one
        // row comes back: calculo keeps the latest record, log_calculo the history.
        EXPECT_EQ(query(inst->vorta,
                        "select '[' || calculo_lote || ']', '[' || arquivo || ']' "
                        "from calculo where codigo = 1100007"),
                  c.batch);
        EXPECT_EQ(query(inst->vorta,
                        "select dola_negociado, dola_calculado, dola_pago, "
                        "dola_recalculado, dola_dt_negociado, dola_dt_calculado, "
                        "dola_dt_pago, dola_dt_recalculado, dt_entrada from calculo "
                        "where codigo = 1100007"),
                  std::string(c.quotes) + " 15/03/2024 00:00:00");
        EXPECT_EQ(w.state().ArquivoLote, c.keptFile);
        EXPECT_EQ(w.beeps, c.beeps);
    }
}

// Saves one product twice at different cash prices, then loads it a third time to see what the
// sheet tells about the last calculation.
TEST_F(Saving, AfterASaveTheLoadShowsWhoCalculatedAndTheTrailKeepsEveryCalculation) {
    SavingOnAForm w(*inst);
    // prepare sets eLucro to 29,88 in both rounds, but the second record reads 41,57: the margin
    // written follows the cash price, (120 - 70,12) / 120.
    for (double cash : {100.0, 120.0}) {
        w.load("VORTA", 1100013);
        prepare(w);
        w.sheet().setValue(Field::VlCalculado1, cash);
        clickSave(w);
    }
    w.load("VORTA", 1100013);
    EXPECT_EQ(w.caption("Label57"), "Último Cálculo: CLERK em 15/03/2024 10:30:00");
    // Both saves carry the same time, so only the id tells which came first.
    EXPECT_EQ(query(inst->vorta,
                    "select usuario, data_hora, vlr_avista, custo_saida, lucro from "
                    "log_calculo where codigo = 1100013 order by id"),
              "CLERK 15/03/2024 10:30:00 100.00 70.1200 29.88|"
              "CLERK 15/03/2024 10:30:00 120.00 70.1200 41.57");
}

// Another clerk's save, or prices a batch applied, after this window loaded the family: the save
// writes nothing and asks; "Sim" loads the product again.
TEST_F(Saving, AFamilyChangedSinceItWasLoadedIsNotOverwritten) {
    Installation::execute(inst->vorta, family(1100020, "CORREIA", "50 70"));
    // Two forms on the same database stand for two clerks. Each has its own connection, sheet,
    // dialogs and status line, so what the other clerk's save shows is not mixed with what is
    // asserted on w.
    SavingOnAForm w(*inst);
    SavingOnAForm other(*inst);
    const auto load = [&] {
        w.load("VORTA", 1100020);
        ASSERT_TRUE(w.state().ProductLoaded);
        prepare(w);
    };

    // The cases run in order on one family, and each builds on what the one before left: the first
    // leaves a cash price of 120, the third raises it to 125. The sheet holds 130 each time, so
    // the final price tells whether the product was loaded again.
    struct Case {
        const char* what;
        std::function<void()> change;
        std::optional<toolkit::Button> answer;  // none: Enter takes the question's default
        const char* question;
        const char* cashAfter;  // the sheet's cash price after the answer
    } cases[] = {
        {"another clerk saved it",
         [&] {
             other.load("VORTA", 1100020);
             prepare(other);
             other.sheet().setValue(Field::VlCalculado1, 120);
             clickSave(other);
         },
         toolkit::Button::Yes,
         "O produto 1100020 foi alterado por CLERK às 10:30 depois de carregado. Carregar de novo?",
         "120,00"},
        {"a batch applied the 70.000 copy's prices",
         [&] {
             // A plain UPDATE leaves no calculation record, so the question cannot name a clerk or
             // an hour, even though the case before left a record by CLERK. It touches a copy
             // only, which shows that the check covers the family and not just the code loaded.
             Installation::execute(inst->vorta,
                                   "update produtos set vorta1 = 77 where codigo = 7100020;");
         },
         toolkit::Button::No,
         "O produto 1100020 foi alterado por outro usuário depois de carregado. Carregar de novo?",
         "130,00"},
        {"another clerk saved it and Enter answers",
         [&] {
             other.load("VORTA", 1100020);
             prepare(other);
             other.sheet().setValue(Field::VlCalculado1, 125);
             clickSave(other);
         },
         std::nullopt,
         "O produto 1100020 foi alterado por CLERK às 10:30 depois de carregado. Carregar de novo?",
         "125,00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Loads afresh before each change, so that the family is known in its latest state and
        // only the change of this case can set off the question.
        load();
        w.sheet().setValue(Field::VlCalculado1, 130);
        const std::string before = familyRows(inst->vorta, 1100020);
        c.change();
        const std::string changed = familyRows(inst->vorta, 1100020);
        // Without a real change the save would go through and the later checks would fail for a
        // misleading reason, so the test stops here first.
        ASSERT_NE(changed, before);
        w.dialogs->clear();
        // With no answer prepared the dialog takes its default. The third case then ends with
        // 125,00 on the sheet, so Enter means loading again.
        if (c.answer)
            w.dialogs->answer(*c.answer);
        // The load has already written to the status line. Remembering the count lets the check
        // below look only at the texts from this save on.
        const std::size_t shown = w.status.asked.size();
        clickSave(w);
        // (A load again shows the product's origin notice after the question.)
        ASSERT_FALSE(w.dialogs->messages().empty());
        EXPECT_EQ(w.dialogs->messages().front(), c.question);
        // Equal to the state after the other change: nothing of this sheet was written, whichever
        // answer was given.
        EXPECT_EQ(familyRows(inst->vorta, 1100020), changed);
        EXPECT_EQ(w.text(Field::VlCalculado1), c.cashAfter);
        // The save hides the status line before it asks; a load again shows its own after.
        ASSERT_GE(w.status.asked.size(), shown + 2);
        EXPECT_EQ(
            std::vector<std::string>(w.status.asked.begin() + shown,
                                     w.status.asked.begin() + shown + 2),
            (std::vector<std::string>{"Aguarde.... Gravando Produtos na loja VORTA", "(hidden)"}));
        EXPECT_EQ(w.app.cursor(), toolkit::Cursor::Default);
    }
}

// The rows use codes outside the saved family, so it is the clean-up that removes them and not the
// save of one product. The NULO entry goes in both stores.
TEST_F(Saving, TheCleanUpOfThePromotionTable) {
    struct Case {
        const char* store;
        const char* left;  // the promotions of Tabela after the save
    };
    // ZMA-1 keeps its 90.000 entries; every other store loses them.
    const Case cases[] = {{"VORTA", "50000"}, {"ZMA-1", "50000|90000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.store);
        const std::string db = stores.at(c.store);
        // The table is emptied first, since the suite shares its databases and the check reads it
        // whole.
        Installation::execute(db,
                              "DELETE FROM Tabela;"
                              "INSERT INTO Tabela (Codigo, Promocao) VALUES (5990001, '50000');"
                              "INSERT INTO Tabela (Codigo, Promocao) VALUES (5990002, 'NULO');"
                              "INSERT INTO Tabela (Codigo, Promocao) VALUES (9990001, '90000');");
        SavingOnAForm w(*inst);
        w.load(c.store, 1100011);
        prepare(w);
        clickSave(w);
        EXPECT_EQ(query(db, "select promocao from tabela order by codigo"), c.left);
    }
}

// Follows OutOfStateDone through its cycle: the first save switches to the copy and sets it, the
// next save leaves the normal product in place, entering the date clears it, and a save then
// switches again. It needs the full window, which has the out-of-state module.
TEST_F(Saving, AtFernogTheSaveSwitchesTheSheetToThe50000CopyOutOfTheStateOnce) {
    using enum Field;
    Window w(*inst);
    w.load("FERNOG", 1100012);
    prepare(w);
    // A margin of 0,00 or less would refuse a save. The right keeps the saves in this test from
    // stopping on the figures that the switch puts on the sheet.
    w.state().rights.PermNegativo = true;
    clickSave(w);
    EXPECT_EQ(w.sheet().eCodigo().text(), "5100012");
    EXPECT_TRUE(w.state().ProductLoaded);
    EXPECT_TRUE(w.state().OutOfStateDone);
    // prepare had set 12 here, so the zero comes from the switch.
    EXPECT_EQ(w.text(eICMS_Saida), "0,00");
    // The copy's out-of-state prices, which the save has just written to the whole family.
    EXPECT_EQ(w.text(VlCalculado1) + " " + w.text(VlCalculado2) + " " + w.text(VlCalculado3) + " " +
                  w.text(VlCalculado4),
              "101,00 102,00 103,00 104,00");
    EXPECT_EQ(w.form().focused(), &w.sheet().control(VlCalculado1));
    // No beep, as the save does not end in the usual way: the sheet now shows the copy and waits
    // for the clerk to save it.
    EXPECT_EQ(w.beeps, 0);

    // Saving the copy ends as any save.
    w.input->pressKey(toolkit::keys::F5);
    // The copy was inserted with 15 to 18 in these columns. The out-of-state prices shown on the
    // sheet have become its own prices.
    EXPECT_EQ(query(inst->fernog,
                    "select vorta1, vorta2, vorta3, vorta4 from produtos where "
                    "codigo = 5100012"),
              "101.00 102.00 103.00 104.00");
    EXPECT_EQ(w.form().focused(), &w.sheet().eCodigo());
    EXPECT_EQ(w.beeps, 1);

    // Not again until the entry date is entered.
    w.load("FERNOG", 1100012);
    prepare(w);
    clickSave(w);
    EXPECT_EQ(w.sheet().eCodigo().text(), "1100012");
    EXPECT_EQ(w.beeps, 2);
    w.load("FERNOG", 1100012);
    w.input->focus(w.sheet().eDataEntrada());
    EXPECT_FALSE(w.state().OutOfStateDone);
    // After the date, because it moves the focus on to the Save button. Leaving the date does not
    // set the mark again, so the save below still switches.
    prepare(w);
    clickSave(w);
    EXPECT_EQ(w.sheet().eCodigo().text(), "5100012");

    // Without a 50.000 copy there is nothing to switch to: the save ends as any save.
    w.load("FERNOG", 1100014);
    // The save just before has set the mark again. Clearing it here makes the step run, so that
    // the result is due to the missing copy and not to the mark.
    w.input->focus(w.sheet().eDataEntrada());
    prepare(w);
    const int beeps = w.beeps;
    clickSave(w);
    // The mark is set even though there was no copy to switch to.
    EXPECT_TRUE(w.state().OutOfStateDone);
    EXPECT_EQ(w.sheet().eCodigo().text(), "1100014");
    EXPECT_EQ(w.form().focused(), &w.sheet().eCodigo());
    EXPECT_EQ(w.beeps, beeps + 1);
}

TEST_F(Saving, ThePricesThatTheBatchWritesDirectly) {
    struct Case {
        const char* store;
        int code;
        double x;            // the new 30-day price
        const char* prices;  // written; null: nothing written
    };
    const Case cases[] = {
        {"VORTA", 1234567, 20, "19.10 20.00 20.50 21.00 21.00 22.05"},
        {"VORTA", 5234567, 20, "19.40 20.00 20.30 20.61 20.61 21.64"},
        {"VORTA", 7234567, 20, "19.80 20.00 20.20 20.40 20.40 21.42"},
        // Counter I × 1,13 for 18 ≤ x < 25, counter II × 1,1.
        {"ZELMAR", 1234567, 20, "19.10 20.00 20.50 21.00 22.60 24.86"},
        // No rule for 60.000 copies: their prices stay.
        {"VORTA", 6234567, 20, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.store) + " " + std::to_string(c.code));
        const std::string db = stores.at(c.store);
        const std::string prices =
            "select vorta1, vorta2, vorta3, vorta4, vorta5, vorta6 from "
            "produtos where codigo = " +
            std::to_string(c.code);
        // Needed for the case without a rule: the prices afterwards must equal these.
        const std::string before = query(db, prices);
        SavingOnAForm w(*inst);
        // Choosing the store is enough here, as it points the connection at that store's database.
        // No product is loaded, because the writers take the code directly.
        w.input->choose(w.sheet().eLojas(), c.store);
        data::Database& database = w.database();
        Writers& writers = w.saving().writers();
        // This only computes. An empty result means that the table has no rule, and then no
        // transaction is opened.
        const auto computed = writers.PricesFromReference(c.code, c.x);
        if (computed) {
            InOwnTransaction(database.AIBZEPH, [&](data::Transaction& t) {
                writers.UpdateSixPrices(t, c.code, *computed);
            });
        }
        EXPECT_EQ(computed.has_value(), c.prices != nullptr);
        EXPECT_EQ(query(db, prices), c.prices ? c.prices : before);
    }

    // Each price to cents, a half to the even neighbour.
    SavingOnAForm w(*inst);
    // The first two values lie just either side of the half, while 12,345 goes down to 12,34 and
    // 12,355 up to 12,36, so ties are seen to go both ways. No store is chosen: a new form starts
    // on the first in the list, VORTA.
    InOwnTransaction(w.database().AIBZEPH, [&](data::Transaction& t) {
        w.saving().writers().UpdateSixPrices(t, 2234567, {12.3449, 12.3451, 12.345, 12.355, 1, 2});
    });
    EXPECT_EQ(query(inst->vorta,
                    "select vorta1, vorta2, vorta3, vorta4, vorta5, vorta6 from "
                    "produtos where codigo = 2234567"),
              "12.34 12.35 12.34 12.36 1.00 2.00");

    // A product leaving its promotion table, whatever the promotion.
    Installation::execute(inst->vorta,
                          "INSERT INTO Tabela (Codigo, Promocao) VALUES (5234567, 'INDICAR');");
    // The row is found by its code alone. INDICAR is not one of the table numbers, so a delete
    // that also asked for a number would leave it behind.
    InOwnTransaction(w.database().AIBZEPH, [&](data::Transaction& t) {
        w.saving().writers().DeletePromotionRow(t, 5234567);
    });
    EXPECT_EQ(query(inst->vorta, "select count(*) from tabela where codigo = 5234567"), "0");
}

// The code passed decides how much is kept: the normal code takes a snapshot of the whole family,
// a copy's code of its own row.
TEST_F(Saving, ThePreviousPricesOfAFamilyOrOfOneRow) {
    // Gives the three rows of the family the same known values, different in each column, so a
    // mix-up of columns would show in the snapshot.
    Installation::execute(inst->vorta,
                          "UPDATE produtos SET vorta1 = 10, vorta6 = 16, estoque_atual = 3, "
                          "custo_saida = 5.5, custo_filial = 6, preco_fabrica = 4.125, tabela = "
                          "'NR' WHERE codigo_referencia = 1100010;");
    SavingOnAForm w(*inst);
    // The moment is passed with its time, but the snapshot's date column reads back as the day
    // alone.
    w.app.dispatch([&] { w.saving().SavePreviousPrices(1100010, "15/03/2024 10:30:00"); });
    EXPECT_EQ(w.status.asked, std::vector<std::string>{"Salvando preço anterior"});
    const std::string snapshot =
        "select codigo_promocional, produto, data, tabela, promocao_n, preco1, preco6, "
        "custo_saida, custo_filial, preco_fabrica, estoque from preco_anterior where produto = "
        "1100010 order by codigo_promocional";
    EXPECT_EQ(query(inst->vorta, snapshot),
              "1100010 1100010 15/03/2024 NR 0 10.00 16.00 5.5000 6.00 4.125 3|"
              "5100010 1100010 15/03/2024 NR 0 10.00 16.00 5.5000 6.00 4.125 3|"
              "6100010 1100010 15/03/2024 NR 0 10.00 16.00 5.5000 6.00 4.125 3");
    // A copy's code: its own row only, the latest snapshot winning.
    Installation::execute(inst->vorta,
                          "UPDATE produtos SET vorta1 = 11 WHERE codigo_referencia "
                          "= 1100010;");
    // The three products now cost 11, but only the 5100010 snapshot may follow; the other two must
    // stay at 10. Its row is replaced and not added to, as three rows still come back.
    w.app.dispatch([&] { w.saving().SavePreviousPrices(5100010, "15/03/2024 10:30:00"); });
    EXPECT_EQ(query(inst->vorta,
                    "select codigo_promocional, preco1 from preco_anterior where "
                    "produto = 1100010 order by codigo_promocional"),
              "1100010 10.00|5100010 11.00|6100010 10.00");
}

}  // namespace
}  // namespace pravec::saving::test
