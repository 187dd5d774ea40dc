// Loading products into the sheet through the main window, as a clerk does, on real embedded
// databases: the head store VORTA, FERNOG and SOLMI.

#include <gtest/gtest.h>

#include "product/installation.h"
#include "support/recording_status.h"

namespace pravec::product::test {
namespace {

using pricing::Field;

// A fastener with everything: a calculation record, flags, minimum prices, two promotional
// copies and a calculation log.
const Product kParafuso{
    .codigo = 1000001,
    .nome = "PARAFUSO SEXTAVADO",
    .fabricante = "METALURGICA",
    .classe = "FIXACAO",
    .estoque = 1234,
    .embalagem = "CX",
    .vorta = {10, 11, 12, 13, 9.5, 9.8},
    .querma = {10.5, 11.5, 12.5, 13.5},
    .quant1 = 7,
    .custoFilial = 5.5,
    .custoSaida = 6.1234,
    .despesa = 12.6,
    .cat = "80",
    .pis = 1.65,
    .cofins = 7.6,
    .ipi = 3.25,
    .calcAuto = "NAO",
    .site = "S",
};

const std::string kVortaRows =
    kParafuso.insert() +
    Product{.codigo = 5000001,
            .referencia = 1000001,
            .nome = "COPIA 50",
            .fabricante = "OUTRA",
            .filo = "X",
            .vorta = {8, 8.5, 9, 9.5, 7.5, 7.8},
            .querma = {8.1, 8.2, 8.3, 8.4}}
        .insert() +
    Product{.codigo = 6000001,
            .referencia = 1000001,
            .nome = "COPIA 60",
            .fabricante = "OUTRA",
            .vorta = {7, 7.5, 8, 8.5, 6.5, 6.8},
            .querma = {7.1, 7.2, 7.3, 7.4}}
        .insert() +
    // No calculation record, no log, not calculated at the head store.
    Product{.codigo = 1000002,
            .nome = "CAMARA ARO 26",
            .fabricante = "BORRACHAS",
            .filo = "M",
            .vorta = {20, 21, 22, 23, 19, 19.5}}
        .insert() +
    Product{.codigo = 1000003,
            .nome = "PNEU 26 X 1.95 COM CAMARA",
            .fabricante = "PIRELLI",
            .filo = "M"}
        .insert() +
    Product{.codigo = 1000004, .nome = "LUBRIFICANTE", .fabricante = "GRAXA FORTE"}.insert() +
    Product{.codigo = 1000005,
            .nome = "BICICLETA ELETRICA ARO 29",
            .fabricante = "CALOI",
            .classeId = 1016}
        .insert() +
    // Imported, with dollar quotations.
    Product{.codigo = 1000006,
            .nome = "ROLAMENTO IMPORTADO",
            .fabricante = "SKF",
            .origem = 1,
            .vorta = {30, 31, 32, 33, 29, 29.5},
            .dolarEntrada = 5.25}
        .insert() +
    // Also sold at FERNOG; the head store's prices and margin.
    Product{.codigo = 1000011,
            .nome = "CORRENTE",
            .fabricante = "KMC",
            .vorta = {40, 41, 42, 43, 39, 39.5}}
        .insert() +
    "INSERT INTO N_Promocao (produto, flag1, flag2, flag3, flag4, flag5, flag6, flag_abc) "
    "VALUES (1000001, 3, 4, 0, 0, 0, 1, 'B');\n"
    "INSERT INTO produtos_preco_minimo (produto, valor, valor2) VALUES (1000001, 8.5, 9);\n"
    "INSERT INTO Calculo (Codigo, Nota_Fiscal, Pedido, IPI, Substituicao, PIS, Cofins, Frete, "
    "ICM_Entrada, Valor_Fabrica, Vlr_Filial, ICM_Saida, CAT, Lucro, Vlr_Financeiro, Vlr_PIS, "
    "Pis_Saida, Vlr_Cofins, Cofins_Saida, Vlr_IPI, Vlr_Frete, Vlr_ICME, Vlr_ICMS, Vlr_IPI_Saida, "
    "novo_calculo, calculo_lote) VALUES (1000001, 100, 90, 5, 0, 1.65, 7.6, 2, 12, 95.5, 0, 18, "
    "50, 38.77, 0.1111, 1.65, 0.165, 7.6, 0.76, 5, 1.8, 12, 1.8, 0.325, 'S', 'S');\n"
    "INSERT INTO Calculo (Codigo, Vlr_Filial, Lucro, dola_negociado, dola_calculado, dola_pago, "
    "dola_recalculado, dola_dt_negociado, dola_dt_calculado, dola_dt_pago, dola_dt_recalculado) "
    "VALUES (1000006, 7.77, 10, 5.1, 5.15, 5.2, 5.3, '2024-01-10', '2024-01-11', '2024-01-12', "
    "'2024-01-13');\n"
    "INSERT INTO Calculo (Codigo, Lucro) VALUES (1000011, 1234.5);\n"
    "INSERT INTO log_calculo (codigo, usuario, data_hora) VALUES (1000001, 'JOAO', "
    "'2024-02-01 08:00:00');\n"
    "INSERT INTO log_calculo (codigo, usuario, data_hora) VALUES (1000001, 'MARIANA', "
    "'2024-03-01 09:30:00');\n";

const std::string kFernogRows =
    Product{.codigo = 1000010, .nome = "OLEO 2T", .fabricante = "MOBIL"}.insert() +
    Product{.codigo = 1000011,
            .nome = "CORRENTE",
            .fabricante = "KMC",
            .vorta = {44, 45, 46, 47, 43, 43.5}}
        .insert() +
    Product{.codigo = 5000011, .referencia = 1000011, .nome = "CORRENTE", .fabricante = "KMC"}
        .insert() +
    Product{.codigo = 1000012,
            .nome = "PEDAL",
            .fabricante = "WELLGO",
            .vorta = {160, 165, 170, 175, 168, 176},
            .custoSaida = 3}
        .insert();

const std::string kSolmiRows =
    Product{.codigo = 1000020, .nome = "ROLAMENTO", .fabricante = "SKF", .filo = "M", .cat = "80"}
        .insert() +
    Product{.codigo = 1000021, .nome = "ROLAMENTO", .fabricante = "SKF", .filo = "M"}.insert() +
    Product{.codigo = 1000022, .nome = "ESPELHO", .fabricante = "GVS"}.insert();

class Loading : public InstallationTest {
  protected:
    static void SetUpTestSuite() {
        InstallationTest::SetUpTestSuite();
        Installation::execute(inst->vorta, kVortaRows);
        Installation::execute(inst->fernog, kFernogRows);
        Installation::execute(inst->solmi, kSolmiRows);
    }
};

TEST_F(Loading, AProductWithACalculationRecordFillsTheSheet) {
    Window w(*inst);
    // Without automatic calculation the sheet shows what was loaded, untouched by the pipeline.
    w.control("chCalculado").setChecked(false);
    w.load("VORTA", 1000001);

    EXPECT_TRUE(w.state().ProductLoaded);
    EXPECT_FALSE(w.control("Panel1").visible());  // no progress text left behind
    EXPECT_FALSE(w.state().SheetChanged);         // F5 right after a load saves nothing
    EXPECT_EQ(w.form().focused(), &w.sheet().eData());
    EXPECT_TRUE(w.dialogs->messages().size() == 1);  // the origin notice

    EXPECT_EQ(w.caption("lblCodigo"), "1000001 ");
    EXPECT_EQ(w.caption("lblProduto"), "PARAFUSO SEXTAVADO METALURGICA");
    EXPECT_EQ(w.caption("lblItens"),
              "ESTOQUE: 1234  -  EMBALAGEM: CX  -  COR: PRETO  -  FILO: P  -  TIPO: PECA  -  "
              "ORIGEM: 0  -  CST ICMS: 000  -  CST PIS/COFINS: 01  ");
    EXPECT_EQ(w.caption("Label57"), "Último Cálculo: MARIANA em 01/03/2024 09:30:00");
    EXPECT_EQ(w.caption("Label30"), "NOVO CÁLCULO - CÁLCULO EM LOTE");
    EXPECT_TRUE(w.control("Label30").visible());
    EXPECT_EQ(w.caption("LabelLucroVorta"), "Lucro Vorta: 38,77");

    struct Expected {
        Field field;
        const char* text;
    };
    for (const Expected& e : {
             // The head store's prices (the chosen store is the head store), current prices and
             // the prices to calculate, the out-of-state prices, read-only outside FERNOG.
             Expected{Field::vlVorta1, "10,00"},
             {Field::VlVorta6, "9,80"},
             {Field::vlAtual1, "10,00"},
             {Field::VlAtual5, "9,50"},
             {Field::VlCalculado4, "13,00"},
             {Field::VlBalcao6, "9,80"},
             {Field::vlrFora2, "11,50"},
             // The product row.
             {Field::eDespesas, "13,00"},  // 12,6 read as an integer
             {Field::ePromoNumerica, "4"},
             {Field::ePromoComissao, "3"},
             {Field::eQuantMaxima, "7"},
             {Field::ePIS_Saida, "1,65"},
             {Field::eCofins_Saida, "7,60"},
             {Field::eCusto, "6,12"},
             {Field::eLucro, "38,80"},  // 100 - 6,12 x 100 / 10,00
             {Field::eCAT, "100,00"},   // the loaded 80 counts at SOLMI only
             // The calculation record.
             {Field::eNF, "100,00"},
             {Field::ePedido, "90,00"},
             {Field::eIPI_Entrada, "5,00"},
             {Field::eFrete, "2,00"},
             {Field::eICMS_Entrada, "12,00"},
             {Field::eValorFabrica, "95,500"},
             {Field::eICMS_Saida, "18,00"},
             {Field::vSubstituicao, "0,1111"},
             {Field::vPIS_Saida, "0,1650"},
             {Field::vIPI_Saida, "0,3250"},
             {Field::eFilial, "5,50"},       // the record's 0 gives way to the branch cost
             {Field::vDespesas, "1,3000"},   // 10,00 x 13 %
             {Field::eDifBalcao1, "35,58"},  // (1 - 6,12 / 9,50) x 100
             {Field::eDifBalcao2, "37,55"},  // (1 - 6,12 / 9,80) x 100
         }) {
        EXPECT_EQ(w.text(e.field), e.text) << pricing::fieldInfo(e.field).name;
    }
    EXPECT_TRUE(w.control("vlrFora2").readOnly());
    EXPECT_EQ(w.control("eAutomatico").text(), "NAO");
    EXPECT_TRUE(w.control("eECommerce").checked());
    EXPECT_FALSE(w.control("eDolar").visible());

    const pricing::LoadedProduct& loaded = w.state().loaded;
    EXPECT_EQ(loaded.Codigo_Referencia, 1000001);
    EXPECT_EQ(loaded.Nome, "PARAFUSO SEXTAVADO");
    EXPECT_EQ(loaded.Classe, "FIXACAO");
    EXPECT_EQ(loaded.CST_ICMS, "000");
    EXPECT_EQ(loaded.CST_PIS, "01");
    EXPECT_DOUBLE_EQ(loaded.Ipi_Saida, 3.25);
    EXPECT_DOUBLE_EQ(loaded.Cat, 80);
    EXPECT_DOUBLE_EQ(loaded.Custo_Filial, 5.5);
    EXPECT_EQ(loaded.Flag1, 3);
    EXPECT_EQ(loaded.Flag2, 4);
    EXPECT_EQ(loaded.Flag6, 1);
    EXPECT_EQ(loaded.FlagAbc, "B");
    EXPECT_EQ(loaded.Flag1Baseline, 3);
    EXPECT_EQ(loaded.Flag2Baseline, 4);
    EXPECT_EQ(loaded.cod50, "5000001");
    EXPECT_EQ(loaded.cod60, "6000001");
    EXPECT_EQ(loaded.cod70, "");
    EXPECT_DOUBLE_EQ(loaded.Preco_Minimo, 8.5);
    EXPECT_DOUBLE_EQ(loaded.Preco_Minimo2, 9);
    EXPECT_EQ(w.state().productInfo.Filo, "P");
    EXPECT_EQ(w.state().productInfo.Origin, 0);
    // The clerk may calculate, but saving waits for automatic calculation.
    EXPECT_FALSE(w.control("btGravar").enabled());
    EXPECT_TRUE(w.control("Button5").enabled());
}

TEST_F(Loading, TheLoadedMarginTakesAHalfToTheEvenNeighbour) {
    Window w(*inst);
    w.control("chCalculado").setChecked(false);
    w.load("FERNOG", 1000012);
    EXPECT_EQ(w.text(Field::eLucro), "98,12");  // 100 - 3,00 x 100 / 160,00 = 98,125
}

TEST_F(Loading, WithAutomaticCalculationTheLoadEndsWithTheStoresPipeline) {
    Window w(*inst);
    w.load("VORTA", 1000001);
    EXPECT_TRUE(w.control("btGravar").enabled());
    // VORTA: a product outside line M with an entry ICMS takes 3,5; a general-line normal code
    // takes 17 % of expenses.
    EXPECT_EQ(w.text(Field::eICMS_Entrada), "3,50");
    EXPECT_EQ(w.text(Field::eDespesas), "17,00");
    EXPECT_EQ(w.text(Field::vDespesas), "1,7000");  // 17 % of the cash price 10,00
    EXPECT_TRUE(w.sheet().locked(Field::eLucro));
    EXPECT_FALSE(w.state().SheetChanged);
}

TEST_F(Loading, WithoutACalculationRecordTheEntryIcmsIsTheDefaultOfTheWayItLoads) {
    struct Case {
        bool batch;
        const char* icms;
        const char* lastCalculation;
        const char* headStoreMargin;
        std::size_t notices;
    };
    for (const Case& c : {
             // Interactively: 6,00, the last calculation with nothing on either side of " em ",
             // the head store's verdict and the inner tube's origin notice.
             Case{false, "6,00", "Último Cálculo:  em ", "Produtos não calculado na Vorta", 1},
             // In a batch Enter's 0 stays, and neither the lookups nor the notice run.
             Case{true, "0,00", "", "", 0},
         }) {
        Window w(*inst);
        w.state().CalculoEmLote = c.batch;
        w.input->choose(w.sheet().eLojas(), "VORTA");
        w.sheet().eDataEntrada().setText("01/01/2020");
        w.input->typeInto(w.sheet().eCodigo(), "1000002");
        w.input->pressEnter();

        EXPECT_TRUE(w.state().ProductLoaded) << c.batch;
        EXPECT_EQ(w.text(Field::eICMS_Entrada), c.icms) << c.batch;
        EXPECT_EQ(w.sheet().eDataEntrada().text(), kToday) << c.batch;
        EXPECT_EQ(w.caption("Label57"), c.lastCalculation) << c.batch;
        EXPECT_EQ(w.caption("LabelLucroVorta"), c.headStoreMargin) << c.batch;
        EXPECT_EQ(w.dialogs->messages().size(), c.notices) << c.batch;
        EXPECT_FALSE(w.control("Label30").visible()) << c.batch;
        EXPECT_EQ(w.text(Field::vlVorta1), "0,00") << c.batch;
        EXPECT_EQ(w.text(Field::vlAtual1), "20,00") << c.batch;
    }
}

TEST_F(Loading, APromotionalCopyShowsItsOwnPricesAndItsReferenceProduct) {
    Window w(*inst);
    w.load("VORTA", 5000001);

    ASSERT_TRUE(w.state().ProductLoaded);
    EXPECT_EQ(w.text(Field::vlAtual1), "8,00");
    EXPECT_EQ(w.text(Field::VlCalculado1), "8,00");
    EXPECT_EQ(w.text(Field::VlBalcao6), "7,80");
    EXPECT_EQ(w.text(Field::vlrFora1), "8,10");
    EXPECT_EQ(w.caption("lblCodigo"), "1000001 ");
    EXPECT_EQ(w.caption("lblProduto"), "PARAFUSO SEXTAVADO METALURGICA");
    EXPECT_EQ(w.state().productInfo.Filo, "P");
    EXPECT_EQ(w.state().loaded.Classe, "FIXACAO");
    EXPECT_EQ(w.state().loaded.CST_ICMS, "000");
    EXPECT_EQ(w.state().loaded.FlagAbc, "B");  // the family's flags
    // The calculation record is the reference product's.
    EXPECT_EQ(w.text(Field::eNF), "100,00");
    EXPECT_EQ(w.caption("Label30"), "NOVO CÁLCULO - CÁLCULO EM LOTE");

    // Clicking the product's name puts the reference code into the code box; Enter loads it.
    w.input->click(w.control("lblProduto"));
    EXPECT_EQ(w.form().focused(), &w.sheet().eCodigo());
    EXPECT_EQ(w.sheet().eCodigo().text(), "1000001");
    EXPECT_EQ(w.sheet().eCodigo().selLength(), 7);
    w.input->pressEnter();
    EXPECT_EQ(w.text(Field::vlAtual1), "10,00");
}

// What a load asked of the other modules, by name, in order.
class RecordingLoadSteps final : public ProductLoader::LoadSteps {
  public:
    void ClearFooter() override { asked.emplace_back("ClearFooter"); }
    void FillStoreFooter() override { asked.emplace_back("FillStoreFooter"); }
    void DisablePromotionPanel() override { asked.emplace_back("DisablePromotionPanel"); }
    void EnablePromotionPanel() override { asked.emplace_back("EnablePromotionPanel"); }
    void FillPromotionPanel() override { asked.emplace_back("FillPromotionPanel"); }
    void CheckRestrictedPromotions() override { asked.emplace_back("CheckRestrictedPromotions"); }
    void ProductLoaded() override { asked.emplace_back("ProductLoaded"); }

    std::vector<std::string> asked;
};

// The load without the main window: the sheet on a form of its own, the window's controls of the
// loader's view made there, and a database that is not connected (a test that reads points it at
// an installation first). No other module is there: the loader's steps and status line are
// recorders. An error that reaches the application fails the test.
class LoaderOnAForm {
  public:
    LoaderOnAForm() {
        app.setDialogs(dialogs);
        app.setErrorHandler([](const std::exception& e) { ADD_FAILURE() << e.what(); }, this);
        form.show();
    }

    std::shared_ptr<toolkit::ScriptedDialogs> dialogs =
        std::make_shared<toolkit::ScriptedDialogs>();
    toolkit::Application app;
    toolkit::Form form{app, "FormPrincipal"};
    pricing::WindowState state;
    pricing::CalculationSheet sheet{form, state};
    data::Database database;
    testsupport::RecordingStatusLine status;
    RecordingLoadSteps steps;
    ProductLoader loader{sheet, view(), database, status, steps};
    toolkit::UserInput input{form};

  private:
    ProductLoader::View view() {
        // The panels start hidden, as the window makes them.
        auto add = [this](const char* name, toolkit::ControlKind kind) -> toolkit::Control& {
            toolkit::Control& c = form.add(name, kind);
            if (kind == toolkit::ControlKind::Panel || kind == toolkit::ControlKind::ScrollBox)
                c.hide();
            return c;
        };
        using K = toolkit::ControlKind;
        return {add("Panel1", K::Panel),         add("Grupo", K::GroupBox),
                add("panCompras", K::ScrollBox), add("Button7", K::Button),
                add("eRodape", K::CheckBox),     add("panEmbalagem", K::Panel),
                add("Label57", K::Label),        add("Label30", K::Label),
                add("Label61", K::Label),        add("Label1", K::Label)};
    }
};

TEST(LoadingWithoutTheWindow, TheCodeBoxTakesDigitsOnlyAndLoadsOnlyAPositiveCode) {
    LoaderOnAForm w;
    w.input.typeInto(w.sheet.eCodigo(), "10a00-00.1");
    EXPECT_EQ(w.sheet.eCodigo().text(), "1000001");
    w.input.pressEscape();
    EXPECT_EQ(w.sheet.eCodigo().selLength(), 7);

    // A pasted text that is no positive integer only sends the focus back.
    w.input.paste(w.sheet.eCodigo(), "12 3");
    w.input.focus(w.sheet.eData());
    EXPECT_EQ(w.form.focused(), &w.sheet.eCodigo());
    EXPECT_FALSE(w.state.ProductLoaded);
    EXPECT_TRUE(w.dialogs->messages().empty());
    EXPECT_EQ(w.loader.statementCount(), 0u);
    // Each entry of the code box (the clerk's, then the refused load's) cleared the panel and the
    // footer; no load began.
    EXPECT_EQ(w.steps.asked, (std::vector<std::string>{"DisablePromotionPanel", "ClearFooter",
                                                       "DisablePromotionPanel", "ClearFooter"}));
    EXPECT_TRUE(w.status.asked.empty());
}

TEST_F(Loading, AnUnknownCodeBeepsAndSendsTheClerkBackToTheCode) {
    Window w(*inst);
    w.load("VORTA", 1000001);
    w.dialogs->clear();
    w.load("VORTA", 1999999);
    EXPECT_EQ(w.beeps, 1);
    EXPECT_EQ(w.dialogs->messages(), std::vector<std::string>{"Código não encontrado"});
    EXPECT_EQ(w.dialogs->shown().back().type, toolkit::MessageType::Error);
    EXPECT_EQ(w.form().focused(), &w.sheet().eCodigo());
    EXPECT_FALSE(w.state().ProductLoaded);
}

TEST_F(Loading, WithoutAStoreNothingIsRead) {
    Window w(*inst);
    w.sheet().eLojas().setItemIndex(-1);
    w.input->typeInto(w.sheet().eCodigo(), "1000001");
    w.input->pressEnter();
    // Leaving the date for the store chooser recalculates, and no store has no pipeline.
    EXPECT_EQ(w.dialogs->messages(),
              (std::vector<std::string>{"Escolha uma loja",
                                        "Não foi definido cálculos para essa loja.... \r"
                                        "Favor entrar em contato com TI"}));
    EXPECT_EQ(w.form().focused(), &w.sheet().eLojas());
    EXPECT_EQ(w.caption("Label57"), "");
    EXPECT_EQ(w.caption("lblProduto"), "");
    EXPECT_EQ(w.window->productLoader().statementCount(), 0u);
}

TEST_F(Loading, TheKindOfProductComesFromItsNameAndLabel) {
    struct Case {
        int code;
        bool tyre, innerTube, greaseOrOil, electricBike, bicycleOrKit, usedBike;
    };
    for (const Case& c : {
             Case{1000002, false, true, false, false, false, false},  // CAMARA at the start
             Case{1000003, true, false, false, false, false, false},  // PNEU ... CAMARA
             Case{1000004, false, false, true, false, false, false},  // GRAXA: the manufacturer
             Case{1000005, false, false, false, true, true, true},    // a used electric bicycle
             Case{1000001, false, false, false, false, false, false},
         }) {
        Window w(*inst);
        w.load("VORTA", c.code);
        const pricing::ProductInfo& info = w.state().productInfo;
        EXPECT_EQ(info.IsTyre, c.tyre) << c.code;
        EXPECT_EQ(info.IsInnerTube, c.innerTube) << c.code;
        EXPECT_EQ(info.IsTyreOrTube, c.tyre || c.innerTube) << c.code;
        EXPECT_EQ(info.IsGreaseOrOil, c.greaseOrOil) << c.code;
        EXPECT_EQ(info.IsElectricBike, c.electricBike) << c.code;
        EXPECT_EQ(info.IsBicycleOrKit, c.bicycleOrKit) << c.code;
        EXPECT_EQ(w.state().IsUsedBike, c.usedBike) << c.code;
        EXPECT_EQ(w.caption("eBikeUsada"), c.usedBike ? "- BICICLETA USADA -" : "") << c.code;
    }
}

TEST_F(Loading, OnlySolmiKeepsTheLoadedCat) {
    struct Case {
        const char* store;
        int code;
        const char* cat;
    };
    for (const Case& c : {
             Case{"SOLMI", 1000020, "80,00"},
             Case{"SOLMI", 1000021, "100,00"},  // no CAT of its own
             Case{"VORTA", 1000001, "100,00"},  // loaded 80
         }) {
        Window w(*inst);
        w.control("chCalculado").setChecked(false);  // the pipeline sets its own CAT
        w.load(c.store, c.code);
        EXPECT_EQ(w.text(Field::eCAT), c.cat) << c.store << " " << c.code;
    }
}

TEST_F(Loading, TheHeadStoresPricesComeFromItsDatabase) {
    // From another store the connection visits the head store and returns.
    {
        Window w(*inst);
        w.load("FERNOG", 1000011);
        EXPECT_EQ(w.window->database().AIBZEPH.databaseName(), inst->fernog);
        EXPECT_EQ(w.text(Field::vlVorta1), "40,00");
        EXPECT_EQ(w.text(Field::vlAtual1), "44,00");
        EXPECT_EQ(w.caption("LabelLucroVorta"), "Lucro Vorta: 1.234,50");
        // FERNOG edits the out-of-state prices of its normal products only.
        EXPECT_FALSE(w.control("vlrFora2").readOnly());
        EXPECT_EQ(w.control("vlrFora2").color(), toolkit::kWhite);
        w.load("FERNOG", 5000011);
        EXPECT_TRUE(w.control("vlrFora2").readOnly());
        EXPECT_EQ(w.control("vlrFora2").color(), toolkit::kDarkGrey);
    }
    // With VORTA chosen while the host's database is another one, the lookup moves the
    // connection to the head store and it stays there.
    {
        Window w(*inst, inst->fernog);
        w.load("VORTA", 1000001);
        EXPECT_EQ(w.window->database().AIBZEPH.databaseName(), inst->vorta);
        EXPECT_EQ(w.window->database().HomeDatabase, inst->fernog);
        EXPECT_EQ(w.text(Field::vlAtual1), "10,00");
    }
}

TEST_F(Loading, ADatabaseErrorLeavesNothingLoaded) {
    Window w(*inst);
    w.load("FERNOG", 1000011);
    ASSERT_TRUE(w.state().ProductLoaded);
    w.dialogs->clear();

    // The head store's database has gone.
    std::ofstream(w.folder.path() / "dbconfig.ini", std::ios::binary)
        << "[DB]\r\nSUPORTE=" + inst->support + "\r\nVORTA=" + inst->vorta +
               ".lost\r\nFERNO=" + inst->fernog + "\r\n";
    w.window->database().ReadDatabaseConfig(w.folder.path() / "dbconfig.ini");
    w.load("FERNOG", 1000011);
    EXPECT_FALSE(w.state().ProductLoaded);
    ASSERT_EQ(w.dialogs->messages().size(), 1u);
    EXPECT_NE(w.dialogs->messages()[0].find("Para mais informações"), std::string::npos);
    EXPECT_EQ(w.caption("lblProduto"), "CORRENTE KMC");  // the last product's, not reread
    EXPECT_EQ(w.text(Field::vlAtual1), "0,00");
}

TEST_F(Loading, OriginNoticesFollowTheStore) {
    struct Case {
        const char* store;
        int code;
        std::size_t notices;
    };
    for (const Case& c : {
             Case{"FERNOG", 1000010, 2},  // a lubricant off the line M: two in a row
             Case{"SOLMI", 1000022, 0},   // off the line M, no lubricant
             Case{"SOLMI", 1000020, 1},
         }) {
        Window w(*inst);
        w.load(c.store, c.code);
        EXPECT_EQ(w.dialogs->messages().size(), c.notices) << c.store << " " << c.code;
        for (const auto& shown : w.dialogs->shown())
            EXPECT_EQ(shown.type, toolkit::MessageType::Information);
    }
}

TEST_F(Loading, ImportedProductsShowTheirDollarQuotations) {
    Window w(*inst);
    w.control("chCalculado").setChecked(false);  // the pipeline locks the cost
    w.load("VORTA", 1000006);
    ASSERT_TRUE(w.state().ProductLoaded);
    EXPECT_TRUE(w.control("eDolar").visible());
    EXPECT_TRUE(w.sheet().control(Field::eDolarEntrada).enabled());
    EXPECT_EQ(w.text(Field::eDolarEntrada), "5,25");
    EXPECT_EQ(w.text(Field::eDolarPago), "5,20");
    EXPECT_EQ(w.control("eDtDolarNegociado").text(), "10/01/2024");
    EXPECT_EQ(w.control("eDtDolarRecalculado").text(), "13/01/2024");
    // The exit rates and the cost stay editable but grey and out of the Tab order.
    const toolkit::Control& custo = w.sheet().control(Field::eCusto);
    EXPECT_FALSE(custo.readOnly());
    EXPECT_EQ(custo.color(), toolkit::kLockedGrey);
    EXPECT_FALSE(custo.tabStop());
    // A branch value in the record replaces the product's branch cost.
    EXPECT_DOUBLE_EQ(w.state().loaded.Custo_Filial, 7.77);

    // A changed value dates its row today; passing through unchanged keeps the stored date.
    w.input->typeInto(w.sheet().control(Field::eDolarPago), "5,35");
    w.input->pressTab();
    EXPECT_EQ(w.form().focused(), &w.control("eDtDolarPago"));
    EXPECT_EQ(w.control("eDtDolarPago").text(), kToday);
    w.input->focus(w.sheet().control(Field::eDolarNegociado));
    w.input->pressTab();
    EXPECT_EQ(w.form().focused(), &w.control("eDtDolarNegociado"));
    EXPECT_EQ(w.control("eDtDolarNegociado").text(), "10/01/2024");

    // A product that is not imported hides the group and dates every row today.
    w.load("VORTA", 1000001);
    EXPECT_FALSE(w.control("eDolar").visible());
    EXPECT_FALSE(w.sheet().control(Field::eDolarEntrada).enabled());
    EXPECT_EQ(w.control("eDtDolarNegociado").text(), kToday);
}

TEST_F(Loading, LeavingTheSecondOutOfStatePriceSetsTheOthers) {
    struct Case {
        const char* typed;
        const char* fora1;
        const char* fora3;
        const char* fora4;
    };
    for (const Case& c : {
             Case{"100", "95,50", "102,50", "105,00"}, Case{"33,33", "31,83", "34,16", "35,00"},
             Case{"1,40", "1,34", "1,44", "1,47"},  // 1,337, 1,435 and 1,47 exactly
         }) {
        Window w(*inst);
        w.load("FERNOG", 1000011);
        w.input->typeInto(w.sheet().control(Field::vlrFora2), c.typed);
        w.state().SheetChanged = false;
        w.input->focus(w.control("Button7"));
        EXPECT_EQ(w.text(Field::vlrFora1), c.fora1) << c.typed;
        EXPECT_EQ(w.text(Field::vlrFora3), c.fora3) << c.typed;
        EXPECT_EQ(w.text(Field::vlrFora4), c.fora4) << c.typed;
        EXPECT_FALSE(w.state().SheetChanged) << c.typed;
    }
}

TEST_F(Loading, OutOfStateSwitchShowsTheCopiesPricesOfEitherColumns) {
    Window w(*inst);
    w.load("VORTA", 5000001);

    w.input->click(w.control("chFora"));
    EXPECT_EQ(w.caption("Label84"), "5000001");
    EXPECT_EQ(w.control("eVlr50").text(), "8,10");
    EXPECT_EQ(w.caption("Label90"), "6000001");
    EXPECT_EQ(w.control("eVlr60").text(), "7,10");
    EXPECT_EQ(w.control("eVlr602").text(), "7,20");

    w.input->click(w.control("chFora"));
    EXPECT_EQ(w.control("eVlr50").text(), "8,00");
    EXPECT_EQ(w.control("eVlr60").text(), "7,00");
    EXPECT_EQ(w.control("eVlr602").text(), "7,50");
    EXPECT_TRUE(w.dialogs->messages().size() == 1);  // the origin notice; no error

    // A product without promotional copies: the switch shows no error.
    Window bare(*inst);
    bare.load("VORTA", 1000001);
    bare.dialogs->clear();
    bare.input->click(bare.control("chFora"));
    EXPECT_TRUE(bare.dialogs->messages().empty());
}

}  // namespace
}  // namespace pravec::product::test
