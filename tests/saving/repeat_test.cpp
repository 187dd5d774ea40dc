// "Repetir (F6)" through the main window, as a clerk prices the lines of one purchase invoice one
// after another, on real embedded databases: the entry data of the last save on the product now on
// the sheet, recalculated as if typed there, nothing written before the save; a chain of lines;
// the refusals; the out-of-state step at FERNOG.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "product/installation.h"
#include "toolkit/keys.h"

namespace pravec::saving::test {
namespace {

using pricing::Field;
using product::test::Installation;
using product::test::Product;
using product::test::query;
using product::test::Window;

// A product with the calculation record its last save left: invoice and order values and the
// entry rates.
struct Line {
    int code;
    const char* nome;
    double nf, pedido, ipi, substituicao, pis, cofins, frete, icms;
    const char* cstIcms = "000";
    const char* cstPis = "01";
    bool copy50 = false;

    std::string insert() const {
        auto n = [](double v) { return std::to_string(v); };
        std::string sql = Product{.codigo = code,
                                  .nome = nome,
                                  .fabricante = "FAB",
                                  .vorta = {100, 103, 106, 109, 112, 118},
                                  .custoSaida = 60,
                                  .cstIcms = cstIcms,
                                  .cstPis = cstPis}
                              .insert();
        if (copy50) {
            sql += Product{.codigo = 5'000'000 + code % 1'000'000,
                           .referencia = code,
                           .nome = nome,
                           .fabricante = "FAB",
                           .vorta = {90, 92, 94, 96, 98, 100}}
                       .insert();
        }
        return sql +
               "INSERT INTO Calculo (Codigo, Nota_Fiscal, Pedido, IPI, Substituicao, PIS, Cofins, "
               "Frete, ICM_Entrada, CAT) VALUES (" +
               std::to_string(code) + ", " + n(nf) + ", " + n(pedido) + ", " + n(ipi) + ", " +
               n(substituicao) + ", " + n(pis) + ", " + n(cofins) + ", " + n(frete) + ", " +
               n(icms) + ", 100);\n";
    }
};

// A's rates are its own; B's PIS is the one the clerk types on A; C has a substitution rate, which
// zeroes the entry ICMS by rule.
const Line kA{1300001, "RETENTOR", 50, 55, 5, 0, 1.65, 7.6, 1, 12};
const Line kB{1300002, "ESPELHO", 40, 44, 8, 0, 2.1, 7.6, 2, 7};
const Line kC{1300003, "GUIDAO", 30, 33, 10, 4, 0.65, 3, 0, 12};
// At FERNOG, oils with a 50.000 copy, saved out of the state too; the rules zero their entry ICMS.
const Line kOil2T{1300012, "OLEO 2T", 20, 22, 0, 0, 1.65, 7.6, 1, 12, "60", "04", true};
const Line kOil4T{1300013, "OLEO 4T", 25, 27, 0, 0, 1.65, 7.6, 1, 12, "60", "04", true};

// The entry data a clerk types on A, from an invoice: its date, IPI, PIS, freight and ICMS (over
// the head store's rule, which would make it 3,5).
const std::pair<Field, const char*> kTyped[] = {
    {Field::eIPI_Entrada, "6"},
    {Field::ePIS_Entrada, "2,1"},
    {Field::eFrete, "3"},
    {Field::eICMS_Entrada, "12"},
};
const char* const kEntryDate = "02/03/2024";

// The rows of a product and its calculation record.
std::string rows(const std::string& database, int code) {
    const std::string c = std::to_string(code);
    return query(database, "select * from produtos where codigo = " + c) + "#" +
           query(database, "select * from calculo where codigo = " + c);
}

// Every field of the sheet and the entry date, as shown.
std::map<std::string, std::string> shown(Window& w) {
    std::map<std::string, std::string> texts;
    for (std::size_t i = 0; i < pricing::kFieldCount; ++i) {
        const toolkit::Control& c = w.sheet().control(static_cast<Field>(i));
        texts[c.name()] = c.text();
    }
    texts["eDataEntrada"] = w.sheet().eDataEntrada().text();
    return texts;
}

// The clerk types the invoice's entry data, each field left with Enter.
void typeEntryData(Window& w) {
    w.input->typeInto(w.sheet().eDataEntrada(), kEntryDate);
    w.input->pressEnter();
    for (auto [field, text] : kTyped) {
        w.input->typeInto(w.sheet().control(field), text);
        w.input->pressEnter();
    }
}

std::string entryRates(Window& w) {
    using enum Field;
    std::string out = w.sheet().eDataEntrada().text();
    for (Field f :
         {eIPI_Entrada, eSubstituicao, ePIS_Entrada, eCofins_Entrada, eFrete, eICMS_Entrada}) {
        out += " " + w.text(f);
    }
    return out;
}

class Repeat : public product::test::InstallationTest {
  protected:
    static void SetUpTestSuite() {
        InstallationTest::SetUpTestSuite();
        Installation::execute(inst->vorta, kA.insert() + kB.insert() + kC.insert());
        Installation::execute(inst->fernog, kOil2T.insert() + kOil4T.insert() + kA.insert());
    }
};

TEST_F(Repeat, TheLinesOfAnInvoiceOneAfterAnother) {
    using enum Field;
    // B with the invoice's entry data typed by hand: what Repetir must show.
    std::map<std::string, std::string> typedOnB;
    {
        Window ref(*inst);
        ref.load("VORTA", kB.code);
        typeEntryData(ref);
        typedOnB = shown(ref);
    }

    Window w(*inst);
    w.load("VORTA", kA.code);
    w.state().rights.PermNegativo = true;
    typeEntryData(w);
    w.input->pressKey(toolkit::keys::F5);
    ASSERT_EQ(query(inst->vorta,
                    "select ipi, pis, frete, icm_entrada, dt_entrada from calculo "
                    "where codigo = 1300001"),
              "6.00 2.10 3.00 12.00 02/03/2024 00:00:00");

    // B: its own entry data first, the head store's rule on its ICMS, and the date of its last
    // arrival (as the footer shows it).
    w.load("VORTA", kB.code);
    w.sheet().eDataEntrada().setText("20/01/2024");
    EXPECT_EQ(entryRates(w), "20/01/2024 8,00 0,00 2,10 7,60 2,00 3,50");
    EXPECT_FALSE(w.state().SheetChanged);
    const std::string before = rows(inst->vorta, kB.code);
    const std::size_t commits = w.window->database().AIBZEPH.commitCount();
    w.dialogs->clear();
    w.input->pressKey(toolkit::keys::F6);
    EXPECT_EQ(w.dialogs->messages(), std::vector<std::string>{});
    // A's date, freight and typed rates; B keeps the rates nobody typed (substitution, Cofins)
    // and its own invoice and order values.
    EXPECT_EQ(entryRates(w), "02/03/2024 6,00 0,00 2,10 7,60 3,00 12,00");
    EXPECT_EQ(w.text(eNF) + " " + w.text(ePedido), "40,00 44,00");
    // Recalculated as if typed: IPI 6 % of 40 = 2,40; ICMS 12 % of 42,40 = 5,088; freight 3 % of
    // 46,40 = 1,392; and every other figure as the hand-typed sheet has it.
    EXPECT_EQ(w.text(vIPI_Entrada) + " " + w.text(vICMS_Entrada) + " " + w.text(vFrete),
              "2,4000 5,0880 1,3920");
    EXPECT_EQ(shown(w), typedOnB);
    // Nothing written until the clerk saves; the sheet is marked changed, so F5 saves.
    EXPECT_TRUE(w.state().SheetChanged);
    EXPECT_EQ(w.window->database().AIBZEPH.commitCount(), commits);
    EXPECT_EQ(rows(inst->vorta, kB.code), before);

    // Passing through a repeated rate without changing it keeps it typed (B's PIS was A's already).
    w.input->focus(w.sheet().control(ePIS_Entrada));
    w.input->focus(w.sheet().control(VlCalculado1));
    w.input->pressKey(toolkit::keys::F5);
    EXPECT_EQ(query(inst->vorta,
                    "select ipi, substituicao, pis, cofins, frete, icm_entrada, "
                    "dt_entrada from calculo where codigo = 1300002"),
              "6.00 0.00 2.10 7.60 3.00 12.00 02/03/2024 00:00:00");

    // C, after B: the invoice's rates come on, the typed ICMS over the rule of its substitution.
    w.load("VORTA", kC.code);
    EXPECT_EQ(entryRates(w), "02/03/2024 10,00 4,00 0,65 3,00 0,00 0,00");
    w.input->pressKey(toolkit::keys::F6);
    EXPECT_EQ(entryRates(w), "02/03/2024 6,00 4,00 2,10 3,00 3,00 12,00");

    // A later load overwrites them: the product's own data and rules again.
    w.load("VORTA", kC.code);
    EXPECT_EQ(entryRates(w), "02/03/2024 10,00 4,00 0,65 3,00 0,00 0,00");
    EXPECT_FALSE(w.state().typedRates.IPI_Entrada.typed());

    // A save of the batch run does not take the place of the clerk's last save.
    w.state().CalculoEmLote = true;
    w.input->click(w.control("btGravar"));
    w.state().CalculoEmLote = false;
    w.load("VORTA", kC.code);
    w.input->pressKey(toolkit::keys::F6);
    EXPECT_EQ(entryRates(w), "02/03/2024 6,00 4,00 2,10 3,00 3,00 12,00");
}

TEST_F(Repeat, ARateThatOnlyPassedThroughTheEntryDateIsNotRepeated) {
    // C's substitution rate is its own: passing through the entry date hands it to the pipeline
    // as if typed, but the clerk typed only the invoice's other rates.
    Window w(*inst);
    w.state().rights.PermNegativo = true;
    w.load("VORTA", kC.code);
    typeEntryData(w);
    w.input->pressKey(toolkit::keys::F5);
    w.load("VORTA", kA.code);
    w.input->pressKey(toolkit::keys::F6);
    EXPECT_EQ(entryRates(w), "02/03/2024 6,00 0,00 2,10 7,60 3,00 12,00");
}

TEST_F(Repeat, RefusalsLeaveTheSheetAsItIs) {
    Window w(*inst);
    w.load("VORTA", kB.code);
    w.state().rights.PermNegativo = true;
    const auto refused = [&](const std::vector<std::string>& messages) {
        const auto sheet = shown(w);
        const bool changed = w.state().SheetChanged;
        w.dialogs->clear();
        w.input->pressKey(toolkit::keys::F6);
        EXPECT_EQ(w.dialogs->messages(), messages);
        EXPECT_EQ(shown(w), sheet);
        EXPECT_EQ(w.state().SheetChanged, changed);
    };

    // Nothing saved yet in this window.
    refused({"Nenhum produto foi gravado nesta janela: não há dados de entrada para repetir."});

    w.input->typeInto(w.sheet().control(Field::eIPI_Entrada), "9");
    w.input->pressEnter();
    w.input->pressKey(toolkit::keys::F5);
    ASSERT_EQ(query(inst->vorta, "select ipi from calculo where codigo = 1300002"), "9.00");

    // No product on the sheet: the code box entered.
    w.input->pressEscape();
    refused(
        {"Não há produto na planilha: digite o código do produto em que os dados de entrada "
         "devem ser repetidos."});

    // Another store's invoice is not this one's.
    w.load("FERNOG", kA.code);
    refused(
        {"Os dados de entrada do último produto gravado (1300002) são da loja VORTA e não se "
         "repetem na loja FERNOG."});

    // Without the right to calculate F6 does nothing; nor with the automatic calculation off,
    // which disables the command.
    w.load("VORTA", kC.code);
    w.state().rights.PermCalculo = false;
    refused({});
    w.state().rights.PermCalculo = true;
    w.input->click(w.control("chCalculado"));
    w.load("VORTA", kC.code);
    ASSERT_FALSE(w.control("btRepetir").enabled());
    refused({});
}

TEST_F(Repeat, AtFernogTheOutOfStateCopyKeepsTheTypedRatesAndTheNextProductIsSavedOutOfStateToo) {
    using enum Field;
    Window w(*inst);
    w.load("FERNOG", kOil2T.code);
    w.state().rights.PermNegativo = true;
    // The store's rule zeroes an oil's entry ICMS; the invoice's is typed over it.
    EXPECT_EQ(w.text(eICMS_Entrada), "0,00");
    w.input->typeInto(w.sheet().control(eFrete), "2");
    w.input->pressEnter();
    w.input->typeInto(w.sheet().control(eICMS_Entrada), "4");
    w.input->pressEnter();
    w.input->click(w.control("btGravar"));
    // The out-of-state copy, saved in its turn: of the same family, it keeps the typed ICMS.
    ASSERT_EQ(w.sheet().eCodigo().text(), "5300012");
    w.input->pressKey(toolkit::keys::F5);
    ASSERT_EQ(w.form().focused(), &w.sheet().eCodigo());

    w.load("FERNOG", kOil4T.code);
    ASSERT_TRUE(w.state().OutOfStateDone);
    w.input->pressKey(toolkit::keys::F6);
    EXPECT_EQ(w.text(eICMS_Entrada) + " " + w.text(eFrete), "4,00 2,00");
    // As entering the entry date does, the repeat lets this product's save run the out-of-state
    // step.
    EXPECT_FALSE(w.state().OutOfStateDone);
    w.input->click(w.control("btGravar"));
    EXPECT_EQ(w.sheet().eCodigo().text(), "5300013");
    EXPECT_EQ(query(inst->fernog, "select icm_entrada, frete from calculo where codigo = 1300013"),
              "4.00 2.00");
}

}  // namespace
}  // namespace pravec::saving::test
