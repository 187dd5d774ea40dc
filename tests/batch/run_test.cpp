// The run of "Automático" through the main window on real embedded databases, as a clerk runs a
// list file: the batch window opened, the file opened there, the options ticked, "Executar",
// "Yes"; the result view closed with "Fechar". What the rows wrote is read back from the store
// database, and the result list from CalcTemp.xml.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "batch/list_file.h"
#include "batch/preview.h"
#include "batch/run.h"
#include "batch/tfrm_lote.h"
#include "data/connection.h"
#include "data/faults.h"
#include "mainwindow/form_principal.h"
#include "pricing/sheet.h"
#include "product/installation.h"

namespace pravec::batch {
namespace {

using F = ListField;
using product::test::Installation;
using product::test::Product;
using product::test::query;
using product::test::UncommittedChange;
using product::test::Window;
using toolkit::Button;
using toolkit::ModalResult;

struct Options {
    bool precos = true;
    bool naoCalcular = false;
    bool salvarPrecos = false;
    bool lucroNegativo = false;
    bool maiorValor = false;
};

ListRecord row(int code, double novoPreco1, const std::string& store = "VORTA") {
    ListRecord r;
    r.set(F::Codigo, code);
    r.set(F::CodRef, code);
    r.set(F::Produto, "PRODUTO " + std::to_string(code));
    r.set(F::Empresa, store);
    if (novoPreco1 != 0)
        r.set(F::NovoPreco1, novoPreco1);
    return r;
}

// Families `first` ... `last`, each with its 50.000 copy, prices 90 to 95 and a cost of 60 on the
// sheet from its last calculation's order price.
std::string families(int first, int last) {
    std::string s;
    for (int code = first; code <= last; ++code) {
        Product p{.codigo = code, .nome = "PRODUTO", .fabricante = "FAB"};
        for (int k = 0; k < 6; ++k)
            p.vorta[k] = 90 + k;
        s += p.insert();
        Product copy = p;
        copy.codigo = code + 4'000'000;
        copy.referencia = code;
        s += copy.insert();
        s += "INSERT INTO Calculo (Codigo, Pedido) VALUES (" + std::to_string(code) + ", 60);\n";
    }
    return s;
}

class BatchRun : public product::test::InstallationTest {
  protected:
    static void SetUpTestSuite() {
        InstallationTest::SetUpTestSuite();
        // Families 1300001 ... 1300018 at the head store and at SOLMI.
        for (const std::string* db : {&inst->vorta, &inst->solmi})
            Installation::execute(*db, families(1'300'001, 1'300'018));
    }
    // Runs the rows as a list file with these options; the result list as CalcTemp.xml has it.
    std::vector<ListRecord> run(const std::vector<ListRecord>& rows, const Options& o,
                                Button answer = Button::Yes) {
        start(rows, o, answer);
        return LoadListFile(ListFolder() / kWorkingListFile);
    }
    // Runs the rows as a list file with these options.
    void start(const std::vector<ListRecord>& rows, const Options& o, Button answer = Button::Yes) {
        const auto file = w.folder.path() / "lista.xml";
        SaveListFile(rows, file);
        w.dialogs->answerModal([this, file, o](toolkit::Form& f) {
            toolkit::UserInput in(f);
            w.dialogs->answerFile(file);
            in.click(f.control("Button4"));
            LibraryBatchFlags().LoteAplicarPrecos = o.precos;
            f.control("eNaoCalcular").setChecked(o.naoCalcular);
            f.control("eSalvarPrecos").setChecked(o.salvarPrecos);
            f.control("eLucroNegativo").setChecked(o.lucroNegativo);
            f.control("eMaiorValor").setChecked(o.maiorValor);
            f.control("btCalcular").setEnabled(true);
            in.click(f.control("btCalcular"));
            return ModalResult::Ok;
        });
        w.dialogs->answer(answer);
        w.dialogs->answerModal([this](toolkit::Form& f) {
            resultShown = true;
            toolkit::UserInput(f).click(f.control("btFechar"));
            return ModalResult::Cancel;
        });
        w.input->click(w.control("Button5"));
    }

    std::string vorta(const std::string& sql, const std::set<std::string>& skip = {}) {
        return query(inst->vorta, sql, skip);
    }

    Window w{*inst};
    bool resultShown = false;
};

std::vector<std::string> calculated(const std::vector<ListRecord>& rows) {
    std::vector<std::string> out;
    for (const ListRecord& r : rows)
        out.push_back(r.text(F::Calculado));
    return out;
}

TEST_F(BatchRun, ACalculatedRowIsSavedAsTheClerkSavesIt) {
    // The clerk, on a family like the batch's: the code, Enter, the new cash price, through the
    // other prices, Save.
    using enum pricing::Field;
    w.load("VORTA", 1300013);
    w.input->typeInto(w.sheet().control(VlCalculado1), "150");
    for (pricing::Field f : {VlCalculado2, VlCalculado3, VlCalculado4, VlBalcao5, VlBalcao6})
        w.input->focus(w.sheet().control(f));
    const std::string lucro = w.text(eLucro);
    const std::string custo = w.text(eCusto);
    w.input->click(w.control("btGravar"));

    const auto result = run({row(1300001, 150)}, {});
    ASSERT_EQ(calculated(result), std::vector<std::string>{"SIM"});
    EXPECT_TRUE(resultShown);

    // The same rows and records but for the codes and the batch's marks.
    const std::set<std::string> codes{"CODIGO", "CODIGO_REFERENCIA"};
    const std::set<std::string> marks{"CODIGO", "CALCULO_LOTE", "ARQUIVO"};
    const auto family = [](int code) {
        return " where codigo_referencia = " + std::to_string(code) + " order by codigo";
    };
    const auto records = [](int code) {
        return "select * from calculo where codigo in (select codigo from produtos where "
               "codigo_referencia = " +
               std::to_string(code) + ") order by codigo";
    };
    EXPECT_EQ(vorta("select * from produtos" + family(1300001), codes),
              vorta("select * from produtos" + family(1300013), codes));
    EXPECT_EQ(vorta(records(1300001), marks), vorta(records(1300013), marks));
    EXPECT_EQ(vorta("select count(*) from log_calculo where codigo in (1300001, 5300001)"),
              vorta("select count(*) from log_calculo where codigo in (1300013, 5300013)"));
    EXPECT_EQ(vorta("select calculo_lote from calculo where codigo = 1300001"), "S");
    EXPECT_EQ(vorta("select calculo_lote from calculo where codigo = 1300013"), "");
    // The row carries the sheet's margin and exit cost.
    EXPECT_EQ(displayText(result[0], F::Lucro), lucro);
    EXPECT_EQ(displayText(result[0], F::CustoSaida), custo);
    // The main window as after any run.
    EXPECT_FALSE(w.state().CalculoEmLote);
    EXPECT_FALSE(w.state().MarcaCalculoLote);
    EXPECT_FALSE(w.control("eProgressBar").visible());
    EXPECT_TRUE(w.control("eRodape").checked());
    EXPECT_EQ(w.control("Label8").caption(), "");
}

TEST_F(BatchRun, RowsEndSimOrNaoByTheirRules) {
    ListRecord ruleZero = row(1300002, 150);
    // Rule 0 takes only the cash price; the others come from the sheet.
    for (int i = 2; i <= 6; ++i)
        ruleZero.set(NovoPreco(i), 999.0);
    ruleZero.set(F::Tabela, "S");
    ListRecord larger = row(1300003, 150);
    larger.set(F::RegraPrecoCalculo, 1);
    larger.set(F::NovoPreco2, 155.0);
    larger.set(F::NovoPreco3, 10.0);  // below the current 92: the current stays
    larger.set(F::Preco3, 92.0);
    larger.set(F::NovoPreco4, 170.0);  // above the current 93
    larger.set(F::Preco4, 93.0);
    larger.set(F::NovoPreco5, 175.0);
    larger.set(F::NovoPreco6, 180.0);
    ListRecord negative = row(1300004, 10);  // the cost of 60 is above the price
    ListRecord noPrice = row(1300005, 0);
    ListRecord belowMinimum = row(1300006, 150);
    belowMinimum.set(F::Calculado, "NÃO");
    belowMinimum.set(F::Flag3, "7");
    belowMinimum.set(F::Tabela, "N");
    belowMinimum.set(F::Quantidade, "4");
    Installation::execute(inst->vorta,
                          "INSERT INTO Tabela (Codigo, Promocao, CodRef) VALUES (1300006, "
                          "'50000', 1300006);");

    const auto result =
        run({ruleZero, larger, negative, noPrice, belowMinimum}, {.maiorValor = true});
    EXPECT_EQ(calculated(result), (std::vector<std::string>{"SIM", "SIM", "NÃO", "NÃO", "NÃO"}));

    const std::string derived =
        vorta("select vorta2, vorta3, vorta4, vorta5, vorta6 from produtos where codigo = 1300002");
    EXPECT_EQ(derived.find("999"), std::string::npos) << derived;
    EXPECT_EQ(vorta("select vorta1 from produtos where codigo = 1300002"), "150.00");
    EXPECT_EQ(vorta("select promocao, titulo from tabela where codigo = 1300002"),
              "INDICAR CALCULO EM LOTE");
    EXPECT_EQ(vorta("select vorta1, vorta2, vorta3, vorta4, vorta5, vorta6 from produtos where "
                    "codigo = 1300003"),
              "150.00 155.00 92.00 170.00 175.00 180.00");
    // The negative margin and the row without a price are not saved.
    EXPECT_EQ(vorta("select count(*) from calculo where codigo in (1300004, 1300005) and "
                    "lancado = 'SIM'"),
              "0");
    EXPECT_LT(result[2].number(F::Lucro), 0);
    // The row the import marked "NÃO" is not calculated, but writes its flags, leaves its
    // table and gets its quantity.
    EXPECT_EQ(result[4].text(F::Calculado), "NÃO");
    EXPECT_EQ(vorta("select count(*) from calculo where codigo = 1300006 and lancado = 'SIM'"),
              "0");
    EXPECT_EQ(vorta("select flag3 from n_promocao where produto = 1300006"), "7");
    EXPECT_EQ(vorta("select count(*) from tabela where codigo = 1300006"), "0");
    EXPECT_EQ(vorta("select quant1, quant2, quant3, quant4 from produtos where codigo = 1300006"),
              "4 4 4 4");

    // With the option the row goes to the save, which refuses a negative margin to a user
    // without the right: the row was not saved.
    EXPECT_EQ(calculated(run({row(1300004, 10)}, {.lucroNegativo = true})),
              std::vector<std::string>{"NÃO"});
    EXPECT_EQ(vorta("select count(*) from calculo where codigo = 1300004 and lancado = 'SIM'"),
              "0");
    w.state().rights.PermNegativo = true;
    EXPECT_EQ(calculated(run({row(1300004, 10)}, {.lucroNegativo = true})),
              std::vector<std::string>{"SIM"});
    EXPECT_EQ(vorta("select vorta1 from produtos where codigo = 1300004"), "10.00");
}

TEST_F(BatchRun, ARowThatFailsStopsTheRunWithItsRecord) {
    std::vector<ListRecord> rows;
    for (int code : {1300001, 1300002, 1300003, 1300005, 1300008, 1300009})
        rows.push_back(row(code, 222));
    // Another clerk's unfinished change of the fifth row's product.
    UncommittedChange other(inst->vorta,
                            "update produtos set estoque_atual = 1 where codigo = 1300008");

    const auto result = run(rows, {});
    other.rollback();
    EXPECT_EQ(calculated(result),
              (std::vector<std::string>{"SIM", "SIM", "SIM", "SIM", "NÃO", ""}));
    EXPECT_FALSE(resultShown);
    EXPECT_NE(w.dialogs->messages().back().find(
                  "O produto 1300008 da loja VORTA está sendo gravado por outro usuário"),
              std::string::npos)
        << w.dialogs->messages().back();
    EXPECT_EQ(vorta("select count(*) from produtos where codigo_referencia in (1300001, 1300002, "
                    "1300003, 1300005) and codigo < 5000000 and vorta1 = 222"),
              "4");
    EXPECT_EQ(vorta("select vorta1 from produtos where codigo_referencia in (1300008, 1300009) "
                    "order by codigo"),
              vorta("select vorta1 from produtos where codigo_referencia in (1300008, 1300009) "
                    "and vorta1 <> 222 order by codigo"));
    EXPECT_EQ(vorta("select count(*) from calculo where codigo in (1300008, 5300008) and "
                    "lancado = 'SIM'"),
              "0");
    // The window goes on.
    EXPECT_FALSE(w.state().CalculoEmLote);
    EXPECT_FALSE(w.state().MarcaCalculoLote);
    EXPECT_FALSE(w.control("eProgressBar").visible());
    EXPECT_TRUE(w.control("eRodape").checked());
    w.load("VORTA", 1300008);
    EXPECT_EQ(w.caption("lblCodigo").rfind("1300008", 0), 0u);
}

// How a row ends is what the database holds: a row whose commit's answer was lost ends "?" (its
// prices may be saved, as here), and a run whose CalcTemp.xml cannot be written afterwards still
// ends its saved rows "SIM" and says which file was not written.
TEST_F(BatchRun, ARowEndsAsTheDatabaseHoldsIt) {
    // After the last row a folder stands where the file goes: it cannot be written.
    const auto working = ListFolder() / kWorkingListFile;
    BatchRunner& runner = w.window->batchRunner();
    runner.RowDone = [&](int done, int count, const ListRecord&) {
        if (done == count) {
            std::filesystem::remove(working);
            std::filesystem::create_directory(working);
        }
    };
    w.dialogs->clear();
    start({row(1300014, 444), row(1300015, 444)}, {});
    runner.RowDone = {};
    EXPECT_TRUE(resultShown);
    const auto& last = runner.lastRun();
    ASSERT_TRUE(last);
    EXPECT_EQ(calculated(*last), (std::vector<std::string>{"SIM", "SIM"}));
    EXPECT_EQ(vorta("select vorta1 from produtos where codigo in (1300014, 1300015)"),
              "444.00|444.00");
    const std::vector<std::string> shown = w.dialogs->messages();
    EXPECT_NE(std::find(shown.begin(), shown.end(),
                        "A lista " + working.string() +
                            " não foi gravada: Não foi possível gravar o arquivo " +
                            working.string() + ": Is a directory\rOs preços foram gravados."),
              shown.end());

    // Nothing else of these rows commits: the third commit is the third row's save. (Last: the
    // run stops there, and the result view's queued answer stays unused.)
    data::faults::arm(data::faults::Point::CommitAnswer, data::DatabaseError::Kind::ConnectionLost,
                      3);
    const auto lost = run({row(1300016, 333), row(1300017, 333), row(1300018, 333)}, {});
    data::faults::clear();
    EXPECT_EQ(calculated(lost), (std::vector<std::string>{"SIM", "SIM", "?"}));
    EXPECT_EQ(lost[2].text(F::Motivo), "confirmação perdida: confira");
    EXPECT_EQ(vorta("select vorta1 from produtos where codigo = 1300018"), "333.00");
    EXPECT_NE(w.dialogs->messages().back().find("confira se ela foi gravada"), std::string::npos)
        << w.dialogs->messages().back();
}

// A row writes over nothing another changed since its list was loaded: the list's prices of its
// product are checked, then what the run itself read or left of the family. The run's own write
// of a family is no change to its next row; another's change between two rows of one family is.
TEST_F(BatchRun, NoRowWritesOverAChangeMadeSinceItsListWasLoaded) {
    Installation::execute(inst->vorta, families(1'300'030, 1'300'032));
    w.state().rights.PermCalculo50000 = true;
    // A row as loading the list makes it: the product's prices then.
    const auto listed = [&](int code, double novoPreco1, int reference) {
        ListRecord r = row(code, novoPreco1);
        r.set(F::CodRef, reference);
        std::stringstream prices(vorta(
            "select vorta1, vorta2, vorta3, vorta4, vorta5, vorta6 from produtos where codigo = " +
            std::to_string(code)));
        for (int i = 1; i <= 6; ++i) {
            std::string price;
            prices >> price;
            r.set(Preco(i), std::stod(price));
        }
        return r;
    };
    const std::string otherPrice = "update produtos set vorta2 = vorta2 + 1 where codigo = ";
    for (const bool priceOnly : {false, true}) {
        SCOPED_TRACE(priceOnly ? "price-only" : "calculated");
        ListRecord changedBefore = listed(1300031, 210, 1300031);
        changedBefore.set(F::Flag1, "5");
        const double copyPrice = priceOnly ? 161 : 160;
        std::vector<ListRecord> rows{
            listed(1300030, 210, 1300030), changedBefore, listed(1300032, 210, 1300032),
            listed(5300030, copyPrice, 1300030), listed(5300032, copyPrice, 1300032)};
        if (priceOnly) {
            // The new cash price, the others as the list was loaded with them.
            for (ListRecord& r : rows)
                r.set(F::RegraPrecoCalculo, 1);
        }
        // Another clerk, after the list was loaded and while the run is at its third row.
        const std::string prices = "select vorta1, vorta2 from produtos where codigo = ";
        Installation::execute(inst->vorta, otherPrice + "1300031;");
        std::string changed = vorta(prices + "1300031");
        BatchRunner& runner = w.window->batchRunner();
        runner.RowDone = [&](int done, int, const ListRecord&) {
            if (done == 3) {
                Installation::execute(inst->vorta, otherPrice + "5300032;");
                changed += "#" + vorta(prices + "5300032");
            }
        };
        const auto result = run(rows, {.naoCalcular = priceOnly});
        runner.RowDone = {};
        EXPECT_EQ(calculated(result),
                  (std::vector<std::string>{"SIM", "NÃO", "SIM", "SIM", "NÃO"}));
        for (std::size_t i : {1u, 4u})
            EXPECT_EQ(result[i].text(F::Motivo), "alterado por outro usuário") << i;
        EXPECT_EQ(vorta(prices + "1300031") + "#" + vorta(prices + "5300032"), changed);
        EXPECT_EQ(vorta("select count(*) from n_promocao where produto = 1300031"), "0");
        EXPECT_EQ(vorta("select vorta1 from produtos where codigo = 5300030"),
                  priceOnly ? "161.00" : "160.00");
    }
}

TEST_F(BatchRun, FlagsOriginAndTablesAreWrittenWithOrWithoutPrices) {
    ListRecord flagged = row(1300007, 0);
    flagged.set(F::Flag1, "1");
    flagged.set(F::Flag6, "6");
    flagged.set(F::ABC, "B");
    flagged.set(F::Compras2, "X");
    flagged.set(F::Obs, "COMPRAR");
    flagged.set(F::Origem, 2);
    flagged.set(F::Tabela, "S");
    ListRecord copy = row(5300007, 0);
    copy.set(F::CodRef, 1300007);
    copy.set(F::Tabela, "S");
    ListRecord bare = row(1300008, 0);
    bare.set(F::ABC, "-");
    bare.set(F::Obs, "-");

    const auto result = run({flagged, copy, bare}, {.precos = false});
    // Without prices, a row ends "SIM" when it wrote flags.
    EXPECT_EQ(calculated(result), (std::vector<std::string>{"SIM", "NÃO", "NÃO"}));
    EXPECT_EQ(vorta("select flag1, flag2, flag6, flag_abc from n_promocao where produto = "
                    "1300007"),
              "1  6 B");
    EXPECT_EQ(vorta("select flag1, flag2, observacao from n_compras where produto = 1300007"),
              " X COMPRAR");
    EXPECT_EQ(vorta("select count(*) from n_promocao where produto = 1300008"), "0");
    EXPECT_EQ(vorta("select count(*) from n_compras where produto = 1300008"), "0");
    EXPECT_EQ(vorta("select origem_produto from produtos where codigo_referencia = 1300007"),
              "2|2");
    EXPECT_EQ(vorta("select codigo, promocao, codref, titulo from tabela where codref = 1300007 "
                    "order by codigo"),
              "1300007 INDICAR 1300007 CALCULO EM LOTE|5300007 50000 1300007 CALCULO EM LOTE");
}

TEST_F(BatchRun, PriceOnlyWritesThePricesStraight) {
    ListRecord ruleZero = row(1300009, 100);
    ListRecord ruleOne = row(1300010, 120);
    ruleOne.set(F::RegraPrecoCalculo, 1);
    for (int i = 1; i <= 6; ++i)
        ruleOne.set(Preco(i), 90.0 + i - 1);
    ruleOne.set(F::NovoPreco3, 130.0);
    ruleOne.set(F::Tabela, "S");
    ListRecord missing = row(1300011, 0);  // rule 0 without a cash price
    missing.set(F::Flag2, "2");

    const auto result =
        run({ruleZero, ruleOne, missing}, {.naoCalcular = true, .salvarPrecos = true});
    EXPECT_EQ(calculated(result), (std::vector<std::string>{"SIM", "SIM", "NÃO"}));
    EXPECT_EQ(vorta("select vorta1, vorta2, vorta3, vorta4, vorta5, vorta6 from produtos where "
                    "codigo = 1300009"),
              "95.50 100.00 102.50 105.00 105.00 110.25");
    // The empty new prices take the current ones.
    EXPECT_EQ(vorta("select vorta1, vorta2, vorta3, vorta4, vorta5, vorta6 from produtos where "
                    "codigo = 1300010"),
              "120.00 91.00 130.00 93.00 94.00 95.00");
    EXPECT_EQ(vorta("select promocao from tabela where codigo = 1300010"), "INDICAR");
    // The family's prices before the run, kept.
    EXPECT_EQ(vorta("select codigo_promocional, preco1, preco6 from preco_anterior where produto "
                    "in (1300009, 1300010) order by codigo_promocional"),
              "1300009 90.00 95.00|1300010 90.00 95.00|5300009 90.00 95.00|5300010 90.00 95.00");
    EXPECT_EQ(vorta("select vorta1 from produtos where codigo = 1300011"), "90.00");
    EXPECT_EQ(vorta("select flag2 from n_promocao where produto = 1300011"), "2");
    EXPECT_EQ(vorta("select count(*) from calculo where codigo in (1300009, 1300010) and "
                    "lancado = 'SIM'"),
              "0");
}

// What the window refuses to a user, no row of a run writes: the refused row ends "NÃO" with the
// reason and writes nothing of itself (prices, flags, table), and the row after it runs. The
// same rows run for a user with the rights.
TEST_F(BatchRun, TheUsersRightsRefuseInEveryModeWhatTheWindowRefuses) {
    // 1300010 is in the restricted promotion 7; 1300012 costs 60 to sell.
    Installation::execute(inst->vorta,
                          "INSERT INTO n_promocao (produto, flag2) VALUES (1300010, 7);\n"
                          "UPDATE Produtos SET Custo_Saida = 60 WHERE Codigo = 1300012;\n");
    pricing::Rights clerk{.PermCalculo = true,
                          .PermCalculo50000 = false,
                          .PermPromocoes = false,
                          .PermNegativo = false,
                          .RestrictedPromotions = {"7"}};
    pricing::Rights manager = clerk;
    manager.PermCalculo50000 = manager.PermPromocoes = manager.PermNegativo = true;
    ListRecord restrictedFlags = row(1300010, 0);
    restrictedFlags.set(F::Flag2, "3");
    restrictedFlags.set(F::Tabela, "S");
    ListRecord copy = row(5300011, 150);
    copy.set(F::CodRef, 1300011);
    // A margin below 0 that only the sheet finds: neither its flags, table, origin nor quantity.
    ListRecord negative = row(1300017, 10);
    negative.set(F::Flag2, "3");
    negative.set(F::Tabela, "S");
    negative.set(F::Origem, 1);
    negative.set(F::Quantidade, "5");
    // At SOLMI an imported product pays half its IPI rate on its price: 1300040, in its promotion
    // table, sells at a profit until the row's own origin makes it imported.
    Installation::execute(inst->solmi,
                          families(1'300'040, 1'300'040) +
                              "UPDATE Produtos SET IPI = 300 WHERE Codigo = 1300040;\n"
                              "INSERT INTO Tabela (Codigo, Promocao, CodRef) VALUES (1300040, "
                              "'INDICAR', 1300040);\n");
    ListRecord imported = row(1300040, 150, "SOLMI");
    imported.set(F::Flag2, "3");
    imported.set(F::Tabela, "N");
    imported.set(F::Origem, 1);
    imported.set(F::Quantidade, "5");
    struct Case {
        const char* what;
        Options options;
        ListRecord refused;
        const char* motivo;
        std::string store = "VORTA";
    };
    const Case cases[] = {
        {"calculated, restricted", {}, row(1300010, 150), "promoção restrita"},
        {"price-only, restricted", {.naoCalcular = true}, row(1300010, 150), "promoção restrita"},
        {"flags and table, restricted", {.precos = false}, restrictedFlags, "promoção restrita"},
        {"calculated, 50.000", {}, copy, "sem permissão para o 50.000"},
        {"price-only, 50.000", {.naoCalcular = true}, copy, "sem permissão para o 50.000"},
        {"price-only, negative margin",
         {.naoCalcular = true},
         row(1300012, 50),
         "lucro negativo sem permissão"},
        {"calculated, negative margin",
         {.lucroNegativo = true},
         negative,
         "lucro negativo sem permissão"},
        {"calculated, negative margin with the row's origin",
         {.lucroNegativo = true},
         imported,
         "lucro negativo sem permissão",
         "SOLMI"},
    };
    const auto family = [&](const ListRecord& r) {
        const std::string ref = std::to_string(r.integer(F::CodRef));
        const std::string& db = r.text(F::Empresa) == "SOLMI" ? inst->solmi : inst->vorta;
        return query(db,
                     "select codigo, vorta1, vorta2, vorta6, origem_produto, quant1 from produtos "
                     "where codigo_referencia = " +
                         ref + " order by 1") +
               "#" + query(db, "select flag2 from n_promocao where produto = " + ref) + "#" +
               query(db, "select codigo from tabela where codref = " + ref);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w.input->choose(w.sheet().eLojas(), c.store);
        w.state().rights = clerk;
        const std::string before = family(c.refused);
        auto result = run({c.refused, row(1300013, 150, c.store)}, c.options);
        ASSERT_EQ(result.size(), 2u);
        EXPECT_EQ(result[0].text(F::Calculado), "NÃO");
        EXPECT_EQ(result[0].text(F::Motivo), c.motivo);
        EXPECT_EQ(family(c.refused), before);
        EXPECT_EQ(result[1].text(F::Calculado), c.options.precos ? "SIM" : "NÃO");

        w.state().rights = manager;
        result = run({c.refused}, c.options);
        EXPECT_EQ(result[0].text(F::Calculado), "SIM");
        EXPECT_EQ(result[0].text(F::Motivo), "");
        EXPECT_NE(family(c.refused), before);
        // The next case starts from the restriction again.
        Installation::execute(inst->vorta,
                              "UPDATE n_promocao SET flag2 = 7 WHERE produto = 1300010;\n");
    }

    // The preview names the same reason; without the calculation right nothing runs.
    w.input->choose(w.sheet().eLojas(), "VORTA");
    w.state().rights = clerk;
    batch::BatchRun preview;
    preview.rows = {row(1300010, 150)};
    preview.options = {true, false, false, false, false};
    preview.EmpresaLote = "VORTA";
    std::vector<PreviewRow> previewed;
    w.app.dispatch([&] { previewed = w.window->batchRunner().Simular(preview, 10); });
    ASSERT_EQ(previewed.size(), 1u);
    EXPECT_EQ(ReasonText(previewed[0].reason), "promoção restrita");
    w.state().rights.PermCalculo = false;
    w.dialogs->clear();
    w.app.dispatch([&] { EXPECT_TRUE(w.window->batchRunner().Simular(preview, 10).empty()); });
    EXPECT_EQ(w.dialogs->messages(),
              std::vector<std::string>{
                  "Usuário sem permissão para calcular (PERMISSAO_CALCULO): nada foi executado."});
}

// A code typed into the batch window, run with "Guardar Preço Anterior", then "Desfazer" in the
// result view: the family goes back to its prices before that run, not to an older snapshot of
// it; after a run that kept nothing, "Desfazer" changes nothing and says so.
TEST_F(BatchRun, DesfazerPutsBackOnlyWhatTheListsLastRunKept) {
    const std::string prices =
        "select codigo, vorta1, vorta2, vorta6 from produtos where codigo_referencia = 1300009 "
        "order by 1";
    // A months-old snapshot of the family, at other prices.
    Installation::execute(inst->vorta,
                          "UPDATE Produtos SET Vorta1 = 70 WHERE Codigo_Referencia = 1300009;");
    w.app.dispatch([&] { w.window->saving().SavePreviousPrices(1300009, "10/10/2023 09:00:00"); });
    Installation::execute(inst->vorta,
                          "UPDATE Produtos SET Vorta1 = 90 WHERE Codigo_Referencia = 1300009;");
    const std::string before = vorta(prices);

    const auto typedRun = [&](bool keep) {
        TFrmLote* frm = nullptr;
        w.window->batchCommand().WindowCreated = [&](TFrmLote& created) {
            if (frm == nullptr)
                frm = &created;
        };
        w.dialogs->answerModal([&](toolkit::Form& f) {
            toolkit::UserInput in(f);
            in.click(f.control("Button8"));
            in.typeInto(f.control("eCodigo"), "1300009");
            in.pressEnter();
            ListRecord r = frm->csDados().row(0);
            EXPECT_EQ(r.integer(F::CodRef), 1300009);
            r.set(F::NovoPreco1, 120);
            frm->csDados().store(0, r);
            f.control("eSalvarPrecos").setChecked(keep);
            in.click(f.control("btCalcular"));
            return ModalResult::Ok;
        });
        w.dialogs->answer(Button::Yes);
        w.dialogs->answerModal([&](toolkit::Form& f) {
            toolkit::UserInput in(f);
            w.dialogs->clear();
            w.dialogs->answer(Button::Yes);
            in.click(f.control("btDesfazer"));
            in.click(f.control("btFechar"));
            return ModalResult::Cancel;
        });
        w.input->click(w.control("Button5"));
        w.window->batchCommand().WindowCreated = nullptr;
    };

    typedRun(true);
    EXPECT_EQ(vorta(prices), before);
    ASSERT_FALSE(w.dialogs->messages().empty());
    EXPECT_EQ(w.dialogs->messages().back(), "2 produtos voltaram aos preços anteriores.");

    typedRun(false);
    EXPECT_NE(vorta("select vorta1 from produtos where codigo = 1300009"), "90.00")
        << "the run saved the family";
    EXPECT_EQ(w.dialogs->messages(),
              std::vector<std::string>{"Nenhuma família da lista tem preço anterior guardado pela "
                                       "última execução da lista: nada foi alterado."});
    EXPECT_EQ(vorta("select vorta1 from produtos where codigo = 1300009"), "120.00");
}

TEST_F(BatchRun, AListOfAnotherStoreWritesNothing) {
    ListRecord first = row(1300012, 150, "SOLMI");
    first.set(F::Flag1, "9");
    run({first, row(1300012, 150)}, {});
    EXPECT_EQ(w.dialogs->messages().back(), "Cálculo não realizado.");
    EXPECT_FALSE(resultShown);
    EXPECT_EQ(vorta("select count(*) from n_promocao where produto = 1300012"), "0");
    EXPECT_EQ(vorta("select count(*) from calculo where codigo = 1300012 and lancado = 'SIM'"),
              "0");
    EXPECT_FALSE(w.state().CalculoEmLote);
}

TEST_F(BatchRun, ALaterRowOfAnotherStoreIsSkipped) {
    ListRecord later = row(1300012, 150, "SOLMI");
    later.set(F::Flag1, "9");
    const auto result = run({row(1300012, 150), later}, {});
    EXPECT_EQ(calculated(result), (std::vector<std::string>{"SIM", "NÃO"}));
    EXPECT_EQ(vorta("select count(*) from n_promocao where produto = 1300012"), "0");
}

TEST_F(BatchRun, NoAnswerRunsNothing) {
    run({row(1300012, 777)}, {}, Button::No);
    EXPECT_FALSE(resultShown);
    EXPECT_EQ(vorta("select count(*) from produtos where vorta1 = 777"), "0");
    EXPECT_TRUE(w.sheet().eCodigo().focused());
}

// Every row of the tables a run writes, each table's rows sorted: the same text before and after
// means the same rows, column by column.
std::string tablesOf(const std::string& database) {
    std::string out;
    for (const char* table : {"Produtos", "Calculo", "log_calculo", "Tabela", "n_promocao",
                              "n_compras", "preco_anterior"}) {
        std::string rows = query(database, std::string("select * from ") + table);
        std::vector<std::string> lines;
        for (std::size_t at = 0; !rows.empty();) {
            const std::size_t bar = rows.find('|', at);
            lines.push_back(rows.substr(at, bar - at));
            if (bar == std::string::npos)
                break;
            at = bar + 1;
        }
        std::sort(lines.begin(), lines.end());
        out += std::string(table) + ":\n";
        for (const std::string& line : lines)
            out += line + "\n";
    }
    return out;
}

// Another clerk's save at the same store while a preview runs: the save's clean-up of the
// promotion table touches every 90.000 and 'NULO' row of the store, and the preview takes its own
// back at once, so it holds none of those rows past its row.
// While a preview runs, another clerk writes what its rows wrote before: the store's promotion
// rows that each save's clean-up touches (taken back at once) and the product rows of the rows
// done (each row taken back as it ends), without waiting for the preview's end.
TEST_F(BatchRun, APreviewHoldsNoRowPastItsOwn) {
    Installation::execute(inst->vorta,
                          "INSERT INTO Tabela (Codigo, Promocao, CodRef) VALUES (9300016, '90000', "
                          "1300016);");
    const auto file = w.folder.path() / "previa.xml";
    SaveListFile({row(1300014, 150), row(1300015, 150)}, file);
    // At the end of the preview's second row, a connection of its own.
    std::vector<std::string> other;
    BatchRunner& runner = w.window->batchRunner();
    runner.RowDone = [&](int done, int, const ListRecord&) {
        if (done != 2)
            return;
        data::Connection c;
        testsupport::TempDatabases::connect(c, inst->vorta);
        c.setLockTimeout(std::chrono::seconds(1));
        data::Transaction t(c);
        data::Query q(c, t);
        t.start();
        for (const char* sql : {"delete from tabela where promocao in ('90000', 'NULO')",
                                "update produtos set vorta2 = 91.5 where codigo_referencia = "
                                "1300014"}) {
            try {
                q.setSql(sql);
                q.execSql();
                other.push_back(std::to_string(q.rowsAffected()));
            } catch (const data::DatabaseError& e) {
                other.push_back(e.what());
            }
        }
        t.rollback();
    };
    w.dialogs->answerModal([&](toolkit::Form& f) {
        toolkit::UserInput in(f);
        w.dialogs->answerFile(file);
        in.click(f.control("Button4"));
        LibraryBatchFlags().LoteAplicarPrecos = true;
        in.click(f.control("btSimular"));
        in.click(f.control("btFechar"));
        return ModalResult::Cancel;
    });
    w.dialogs->answerModal([&](toolkit::Form& f) {
        toolkit::UserInput(f).click(f.control("btFechar"));
        return ModalResult::Cancel;
    });
    w.input->click(w.control("Button5"));
    runner.RowDone = {};
    EXPECT_EQ(other, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(vorta("select count(*) from tabela where codigo = 9300016"), "1");
}

TEST_F(BatchRun, APreviewWritesNothingAndFiguresAsTheRunThatFollows) {
    Installation::execute(
        inst->vorta,
        families(1'300'020, 1'300'024) +
            "INSERT INTO Tabela (Codigo, Promocao, CodRef) VALUES (1300023, '50000', 1300023);");

    // Flags, purchase flags, origin, quantity and the table before the load that reads them.
    ListRecord saved = row(1300020, 150);
    saved.set(F::Flag1, "1");
    saved.set(F::Compras1, "X");
    saved.set(F::Origem, 1);
    saved.set(F::Quantidade, "3");
    saved.set(F::Tabela, "S");
    ListRecord negative = row(1300021, 10);
    ListRecord noPrice = row(1300022, 0);
    ListRecord belowMinimum = row(1300023, 150);
    belowMinimum.set(F::Calculado, "NÃO");
    belowMinimum.set(F::Tabela, "N");
    ListRecord otherStore = row(1300024, 150, "SOLMI");
    // The same family again: each row of a preview starts from the database as it is, not from
    // what the row before would write.
    ListRecord again = row(1300020, 120);
    const std::vector<ListRecord> rows{saved, negative, noPrice, belowMinimum, otherStore, again};
    const Options options{.salvarPrecos = true};

    const std::string before = tablesOf(inst->vorta);
    const auto file = w.folder.path() / "previa.xml";
    SaveListFile(rows, file);
    std::vector<PreviewRow> preview;
    std::string summary;
    w.window->batchRunner().PreviewShown = [&](PreviewView& view) {
        preview = view.rows();
        summary = view.form().control("lblResumo").caption();
        for (int i = 0; i < view.grid().rowCount(); ++i)
            EXPECT_EQ(view.grid().rowColor(i).has_value(), i == 1) << i;
    };
    w.dialogs->answerModal([&](toolkit::Form& f) {
        toolkit::UserInput in(f);
        w.dialogs->answerFile(file);
        in.click(f.control("Button4"));
        LibraryBatchFlags().LoteAplicarPrecos = true;
        f.control("eSalvarPrecos").setChecked(true);
        in.typeInto(f.control("eQuedaMaxima"), "15");
        in.click(f.control("btSimular"));
        in.click(f.control("btFechar"));
        return ModalResult::Cancel;
    });
    // The list of the prices the run would change, from the preview's result view.
    w.dialogs->answerModal([&](toolkit::Form& f) {
        toolkit::UserInput in(f);
        w.dialogs->answerInput("previa.csv");
        in.click(f.control("btAlteracoes"));
        in.click(f.control("btFechar"));
        return ModalResult::Cancel;
    });
    w.input->click(w.control("Button5"));
    ASSERT_EQ(preview.size(), rows.size());
    EXPECT_EQ(tablesOf(inst->vorta), before);
    std::ifstream in(ListFolder() / "previa.csv", std::ios::binary);
    const std::string csv{std::istreambuf_iterator<char>(in), {}};
    // The two rows of the family that the run would save, each from the family as it is.
    EXPECT_NE(csv.find("\r\n1300020;PRODUTO 1300020;NORMAL;90,00;150,00;"), std::string::npos)
        << csv;
    EXPECT_NE(csv.find("\r\n1300020;PRODUTO 1300020;NORMAL;90,00;120,00;"), std::string::npos)
        << csv;
    EXPECT_EQ(csv.find("1300022"), std::string::npos) << csv;

    std::vector<std::string> reasons;
    for (const PreviewRow& r : preview)
        reasons.emplace_back(ReasonText(r.reason));
    EXPECT_EQ(reasons, (std::vector<std::string>{"", "lucro negativo", "sem preço novo",
                                                 "abaixo do preço mínimo", "outra loja", ""}));
    EXPECT_EQ(summary.rfind("Simulação: nada foi gravado. 6 itens: 2 SIM, 4 NÃO; 1 em destaque", 0),
              0u)
        << summary;
    ASSERT_TRUE(preview[0].oldPrices && preview[0].newPrices && preview[5].oldPrices);
    EXPECT_EQ((*preview[0].oldPrices)[0], 90);
    EXPECT_EQ((*preview[0].newPrices)[0], 150);
    EXPECT_EQ(*preview[5].oldPrices, *preview[0].oldPrices);

    const auto result = run(rows, options);
    ASSERT_EQ(result.size(), preview.size());
    for (std::size_t i = 0; i < result.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(preview[i].calculado, result[i].text(F::Calculado));
        EXPECT_EQ(preview[i].lucro.has_value(), !result[i].isNull(F::Lucro));
        if (preview[i].lucro) {
            EXPECT_EQ(*preview[i].lucro, result[i].number(F::Lucro));
            EXPECT_EQ(*preview[i].custoSaida, result[i].number(F::CustoSaida));
        }
    }
    // What the preview said the rows would write is what the run wrote; a "NÃO" writes none.
    for (std::size_t i : {1u, 2u, 3u, 5u}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(preview[i].newPrices.has_value(), i == 5);
        std::string prices;
        for (double p : preview[i].newPrices ? *preview[i].newPrices : *preview[i].oldPrices)
            prices += (prices.empty() ? "" : " ") + pricing::formatNumber(p, 2, false);
        std::string written = vorta(
            "select vorta1, vorta2, vorta3, vorta4, vorta5, vorta6 from "
            "produtos where codigo = " +
            std::to_string(preview[i].codigo));
        std::replace(written.begin(), written.end(), '.', ',');
        EXPECT_EQ(written, prices);
    }
    EXPECT_NE(tablesOf(inst->vorta), before);
}

TEST(PreviewHighlight, NegativeMarginsAndFallsAboveTheThresholdStandOut) {
    struct Case {
        std::optional<double> lucro;
        std::optional<SixPrices> oldPrices, newPrices;
        double threshold;
        bool highlighted;
    };
    const SixPrices hundred{100, 100, 100, 100, 100, 100};
    SixPrices counterFalls = hundred;
    counterFalls[5] = 85;  // only counter II falls, by 15 %
    const Case cases[] = {
        {5.0, hundred, hundred, 10, false},
        {-0.01, hundred, hundred, 10, true},
        {std::nullopt, hundred, counterFalls, 10, true},
        {std::nullopt, hundred, counterFalls, 15, false},  // a fall of exactly the threshold
        {5.0, counterFalls, hundred, 0, false},            // a rise
        {5.0, std::nullopt, hundred, 0, false},            // no product row before
    };
    for (const Case& c : cases) {
        PreviewRow r;
        r.lucro = c.lucro;
        r.oldPrices = c.oldPrices;
        r.newPrices = c.newPrices;
        EXPECT_EQ(Highlighted(r, c.threshold), c.highlighted)
            << (c.lucro ? *c.lucro : 0) << " " << c.threshold;
    }
}

}  // namespace
}  // namespace pravec::batch
