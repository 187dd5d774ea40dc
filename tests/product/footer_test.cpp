// The footer below the sheet and the purchases panel ("Rodapé Geral"), on real store databases:
// sales at known ages, transfers, cash sales of every table, arrivals; the connection that comes
// back from a store that fails; "TOTAL GERAL" as the sum of the stores.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "installation.h"
#include "pricing/utils.h"
#include "product/footer.h"

namespace pravec::product::test {
namespace {

// The family 1000100 (copies in the tables 50 000, 70 000 and 90 000) sold at VORTA: ages are
// counted back from the database's own date, which the program's clock is fixed to.
const std::string kVortaRows =
    Product{.codigo = 1000100, .nome = "PNEU 90/90-18", .fabricante = "PIRELLI"}.insert() +
    Product{
        .codigo = 5000100, .referencia = 1000100, .nome = "PNEU 90/90-18", .fabricante = "PIRELLI"}
        .insert() +
    Product{
        .codigo = 7000100, .referencia = 1000100, .nome = "PNEU 90/90-18", .fabricante = "PIRELLI"}
        .insert() +
    Product{
        .codigo = 9000100, .referencia = 1000100, .nome = "PNEU 90/90-18", .fabricante = "PIRELLI"}
        .insert() +
    Product{.codigo = 1000200, .nome = "ESPELHO", .fabricante = "GVS"}.insert() +
    Product{.codigo = 1000300, .nome = "CORRENTE", .fabricante = "KMC"}.insert() +
    Product{.codigo = 1000900, .nome = "MANETE", .fabricante = "CIRCUIT"}.insert() +
    "INSERT INTO pedidos_mestre (pedido, data, tipo_pedido) VALUES (1, current_date - 10, "
    "'VENDA');\n"
    "INSERT INTO pedidos_mestre (pedido, data, tipo_pedido) VALUES (2, current_date - 100, "
    "'VENDA');\n"
    "INSERT INTO pedidos_mestre (pedido, data, tipo_pedido) VALUES (3, current_date - 20, "
    "'TRANSFERENCIA');\n"
    "INSERT INTO pedidos_mestre (pedido, data, tipo_pedido) VALUES (4, current_date - 40, "
    "'BALCAO');\n"
    "INSERT INTO pedidos_mestre (pedido, data, tipo_pedido) VALUES (5, current_date - 50, "
    "'VENDA');\n"
    "INSERT INTO pedidos_mestre (pedido, data, tipo_pedido) VALUES (6, current_date - 60, "
    "'VENDA');\n"
    "INSERT INTO pedidos_mestre (pedido, data, tipo_pedido) VALUES (7, current_date - 400, "
    "'VENDA');\n"
    // Cash, 10 days: every row. 20,00 sold at a margin of 8,00.
    "INSERT INTO pedidos_produtos (cod_pedido, codigo, codigo_referencia, tipo_pagamento, "
    "quantidade, valor_unitario, custo) VALUES (1, 1000100, 1000100, 1, 2, 10, 6);\n"
    // A 50 000 copy on credit, 100 days: the 366-day row only.
    "INSERT INTO pedidos_produtos (cod_pedido, codigo, codigo_referencia, tipo_pagamento, "
    "quantidade, valor_unitario, custo) VALUES (2, 5000100, 1000100, 2, 3, 20, 15);\n"
    // A transfer: the transfer row, and the values of every row.
    "INSERT INTO pedidos_produtos (cod_pedido, codigo, codigo_referencia, tipo_pagamento, "
    "quantidade, valor_unitario, custo) VALUES (3, 1000100, 1000100, 0, 4, 5, 5);\n"
    // A 90 000 copy paid in cash: "À VISTA" and the values, no family column.
    "INSERT INTO pedidos_produtos (cod_pedido, codigo, codigo_referencia, tipo_pagamento, "
    "quantidade, valor_unitario, custo) VALUES (4, 9000100, 1000100, 1, 1, 100, 50);\n"
    // Two fractions of a 70 000 copy: 1,2 together, shown 1 (rounding each addition would give 2).
    "INSERT INTO pedidos_produtos (cod_pedido, codigo, codigo_referencia, tipo_pagamento, "
    "quantidade, valor_unitario, custo) VALUES (5, 7000100, 1000100, 2, 0.6, 10, 10);\n"
    "INSERT INTO pedidos_produtos (cod_pedido, codigo, codigo_referencia, tipo_pagamento, "
    "quantidade, valor_unitario, custo) VALUES (6, 7000100, 1000100, 2, 0.6, 10, 10);\n"
    // Older than a year: nowhere.
    "INSERT INTO pedidos_produtos (cod_pedido, codigo, codigo_referencia, tipo_pagamento, "
    "quantidade, valor_unitario, custo) VALUES (7, 1000100, 1000100, 1, 50, 10, 1);\n"
    // The last arrival with the stock before it, and the purchases before it (a stock count and
    // an adjustment without supplier do not count).
    "INSERT INTO entradaresumo (id, data, quantidade, estoque_anterior) VALUES (1000100, "
    "'2024-01-10', 12, 3);\n"
    "INSERT INTO entradas (id, codpro, data, quant, obs, fornecedor, cod_fornecedor) VALUES (1, "
    "1000100, '2023-06-01', 5, 'LANCAMENTO NF 1', 'MOTOPECAS PAULISTA', 2);\n"
    "INSERT INTO entradas (id, codpro, data, quant, obs, fornecedor, cod_fornecedor) VALUES (2, "
    "1000100, '2023-09-01', 7, 'MONTAGEM - ENTRADA', NULL, NULL);\n"
    "INSERT INTO entradas (id, codpro, data, quant, obs, fornecedor, cod_fornecedor) VALUES (3, "
    "1000100, '2023-10-01', 2, 'BALANCO', NULL, 1);\n"
    "INSERT INTO entradas (id, codpro, data, quant, obs, fornecedor, cod_fornecedor) VALUES (4, "
    "1000100, '2023-11-01', 3, 'LANCAMENTO AJUSTE', NULL, NULL);\n"
    "INSERT INTO entradas (id, codpro, data, quant, obs, fornecedor, cod_fornecedor) VALUES (5, "
    "1000100, '2024-01-10', 12, 'LANCAMENTO NF 9', 'PNEUS RODAVIVA', 4);\n"
    // An arrival whose supplier was not recorded shows its note.
    "INSERT INTO entradaresumo (id, data, quantidade, estoque_anterior) VALUES (1000300, "
    "'2024-02-01', 6, 0);\n"
    "INSERT INTO entradas (id, codpro, data, quant, obs, fornecedor, cod_fornecedor) VALUES (6, "
    "1000300, '2024-02-01', 6, 'LANCAMENTO NF 77', NULL, 3);\n";

// The same family at two other stores.
const std::string kFernogRows =
    "INSERT INTO pedidos_mestre (pedido, data, tipo_pedido) VALUES (1, current_date - 5, "
    "'VENDA');\n"
    "INSERT INTO pedidos_produtos (cod_pedido, codigo, codigo_referencia, tipo_pagamento, "
    "quantidade, valor_unitario, custo) VALUES (1, 1000100, 1000100, 1, 1, 50, 30);\n"
    // Two fractions of the 70 000 copy on two days: 0,1 at 0,333 each, 0,0666 together, shown
    // 0,07 (rounding each addition would give 0,06).
    "INSERT INTO pedidos_mestre (pedido, data, tipo_pedido) VALUES (2, current_date - 200, "
    "'VENDA');\n"
    "INSERT INTO pedidos_mestre (pedido, data, tipo_pedido) VALUES (3, current_date - 210, "
    "'VENDA');\n"
    "INSERT INTO pedidos_produtos (cod_pedido, codigo, codigo_referencia, tipo_pagamento, "
    "quantidade, valor_unitario, custo) VALUES (2, 7000100, 1000100, 2, 0.1, 0.333, 0);\n"
    "INSERT INTO pedidos_produtos (cod_pedido, codigo, codigo_referencia, tipo_pagamento, "
    "quantidade, valor_unitario, custo) VALUES (3, 7000100, 1000100, 2, 0.1, 0.333, 0);\n";
const std::string kSolmiRows =
    "INSERT INTO pedidos_mestre (pedido, data, tipo_pedido) VALUES (1, current_date - 200, "
    "'VENDA');\n"
    "INSERT INTO pedidos_produtos (cod_pedido, codigo, codigo_referencia, tipo_pagamento, "
    "quantidade, valor_unitario, custo) VALUES (1, 5000100, 1000100, 3, 2.5, 8, 4);\n";

// The other ten stores, each with a database of its own.
constexpr const char* kOtherStores[] = {"KARVEL",   "LUNDRA", "TIRSOL", "ZELMAR", "ZM-FERNO",
                                        "ZM-DORVA", "ZMA-1",  "ZMB-1",  "KARZEL", "OLVENA"};

// The sales grid's cells, row by row: 30, 90 and 366 days (families, "À VISTA", total, sales,
// margin, percentage), then the transfers.
constexpr const char* kGrid[3][10] = {
    {"Label32", "Label33", "Label34", "Label35", "Label36", "Label37", "Label53", "Label45",
     "Label49", "Label55"},
    {"Label73", "Label74", "Label75", "Label77", "Label78", "Label80", "Label83", "Label46",
     "Label50", "Label54"},
    {"Label28", "Label38", "Label39", "Label40", "Label41", "Label42", "Label43", "Label47",
     "Label51", "Label52"},
};
constexpr const char* kTransfers[7] = {"Label4",  "Label5",  "Label10", "Label16",
                                       "Label18", "Label20", "Label24"};

class FooterTest : public InstallationTest {
  protected:
    static void SetUpTestSuite() {
        InstallationTest::SetUpTestSuite();
        Installation::execute(inst->vorta, kVortaRows);
        Installation::execute(inst->fernog, kFernogRows);
        Installation::execute(inst->solmi, kSolmiRows);
        for (const char* key : kOtherStores)
            inst->addStore(key);
        // The statements count days on the database's date; the program counts on its clock,
        // put on that date instead of kNow.
        data::Connection c;
        testsupport::TempDatabases::connect(c, inst->vorta);
        data::Transaction t(c);
        data::Query q(c, t);
        t.start();
        q.setSql("select current_date as today from rdb$database");
        q.open();
        platform::setFixedNow(platform::DateTime{q.field("today").asDate(), 10, 0, 0});
    }
    // The window at VORTA with the product loaded and the footer shown by the load.
    static std::unique_ptr<Window> loaded(int code, const std::string& dbconfig = {}) {
        auto w = dbconfig.empty() ? std::make_unique<Window>(*inst)
                                  : std::make_unique<Window>(dbconfig, inst->vorta);
        w->control("chCalculado").setChecked(false);
        w->control("eRodape").setChecked(true);
        w->load("VORTA", code);
        // The origin notices of the load are not the footer's; an error would be.
        for (const std::string& message : w->dialogs->messages())
            EXPECT_EQ(message.find("Administrador"), std::string::npos) << message;
        w->dialogs->clear();
        return w;
    }

    static std::vector<std::string> grid(Window& w) {
        std::vector<std::string> cells;
        for (const auto& row : kGrid) {
            for (const char* name : row)
                cells.push_back(w.caption(name));
        }
        for (const char* name : kTransfers)
            cells.push_back(w.caption(name));
        return cells;
    }
};

TEST_F(FooterTest, TheLoadFillsTheGridOfTheCurrentStore) {
    auto w = loaded(1000100);
    ASSERT_TRUE(w->state().ProductLoaded);
    EXPECT_TRUE(w->dialogs->messages().empty());
    EXPECT_TRUE(w->control("cVorta").checked());
    const std::vector<std::string> expected = {
        // 30 days: the cash sale of 10 days; the transfer's value and margin.
        "2", "0", "0", "0", "0", "2", "2", "40,00", "8,00", "20,0",
        // 90 days: the 70 000 fractions, summed and then rounded, in the total too; the 90 000
        // cash sale in "À VISTA" and the values but in no family column and no total.
        "2", "0", "0", "1", "0", "3", "3", "152,00", "58,00", "38,2",
        // 366 days: the 50 000 sale of 100 days too.
        "2", "3", "0", "1", "0", "3", "6", "212,00", "73,00", "34,4",
        // Transfers: the normal column and the total; "À VISTA" never.
        "4", "0", "0", "0", "0", "0", "4"};
    EXPECT_EQ(grid(*w), expected);

    // A click on the group recomputes the percentages.
    w->input->click(w->control("Grupo"));
    EXPECT_EQ(w->caption("Label54"), "38,2");
    EXPECT_FALSE(w->control("Panel1").visible());
}

TEST_F(FooterTest, ArrivalBlocks) {
    struct Case {
        int code;
        std::map<std::string, std::string> captions;
    };
    for (const Case& c : {
             Case{1000100,
                  {{"Label12", "10/01/2024"},
                   {"Label13", "3"},
                   {"Label17", "12"},
                   {"LblUltimaChegada", "PNEUS RODAVIVA"},
                   // The latest purchase is the one above; the two before it.
                   {"Label44", "01/09/2023"},
                   {"Label48", "7"},
                   {"Label56", "01/06/2023"},
                   {"Label58", "5"}}},
             Case{1000300,
                  {{"Label12", "01/02/2024"},
                   {"LblUltimaChegada", "LANCAMENTO NF 77"},
                   {"Label44", ""},
                   {"Label56", ""}}},
             Case{1000200,
                  {{"Label12", ""},
                   {"Label13", ""},
                   {"LblUltimaChegada", "Não houve lançamentos desse código"}}},
         }) {
        auto w = loaded(c.code);
        for (const auto& [name, caption] : c.captions)
            EXPECT_EQ(w->caption(name.c_str()), caption) << c.code << " " << name;
        if (!c.captions.at("Label12").empty()) {
            EXPECT_EQ(w->sheet().eDataEntrada().text(), c.captions.at("Label12")) << c.code;
        }
    }
}

TEST_F(FooterTest, WithoutSalesThePercentagesAreZero) {
    auto w = loaded(1000200);
    for (const char* name : {"Label55", "Label54", "Label52"})
        EXPECT_EQ(w->caption(name), "0,0") << name;
    EXPECT_EQ(w->caption("Label45"), "0");
    w->input->click(w->control("Grupo"));
    for (const char* name : {"Label55", "Label54", "Label52"})
        EXPECT_EQ(w->caption(name), "0") << name;
}

TEST_F(FooterTest, AnotherStoreAndBackWithoutANewAttachmentForTheCurrentOne) {
    auto w = loaded(1000100);
    const data::Connection& connection = w->window->database().AIBZEPH;

    w->input->click(w->control("cFerno"));
    EXPECT_EQ(w->caption("Label32"), "1");
    EXPECT_EQ(w->caption("Label45"), "50,00");
    EXPECT_EQ(w->caption("Label55"), "40,0");
    EXPECT_EQ(connection.databaseName(), inst->vorta);
    EXPECT_TRUE(connection.connected());

    // The current store's footer is read where the connection is.
    const auto attachments = connection.attachCount();
    w->input->click(w->control("cVorta"));
    EXPECT_EQ(w->caption("Label45"), "40,00");
    EXPECT_EQ(connection.attachCount(), attachments);

    // Checking the button without a mouse-up reads nothing.
    w->form().control("cSolmi").setChecked(true);
    EXPECT_EQ(w->caption("Label45"), "40,00");
}

TEST_F(FooterTest, AFailingStoreLeavesTheConnectionWhereItWas) {
    // LUNDRÁ's database is missing; TIRSOL's has no sales tables (the read fails after the
    // switch); for "TOTAL GERAL" both fail on the way.
    const std::string dbconfig = "[DB]\r\nSUPORTE=" + inst->support + "\r\nVORTA=" + inst->vorta +
                                 "\r\nFERNO=" + inst->fernog + "\r\nSOLMI=" + inst->solmi +
                                 "\r\nKARVEL=" + inst->vorta + ".missing\r\nLUNDRA=" + inst->vorta +
                                 ".missing\r\nTIRSOL=" + inst->support + "\r\n";
    for (const char* button : {"cLundra", "cTirsol", "cTotal"}) {
        auto w = loaded(1000900, dbconfig);
        ASSERT_TRUE(w->state().ProductLoaded) << button;
        w->input->click(w->control(button));
        EXPECT_EQ(w->dialogs->messages().size(), 1u) << button;
        data::Database& db = w->window->database();
        EXPECT_EQ(db.AIBZEPH.databaseName(), inst->vorta) << button;
        EXPECT_TRUE(db.AIBZEPH.connected()) << button;
        EXPECT_EQ(w->caption("Label52"), "0") << button;  // no half-made sum
        EXPECT_EQ(w->app.cursor(), toolkit::Cursor::Default) << button;
        EXPECT_FALSE(w->control("Panel1").visible()) << button;

        // A write afterwards goes to the chosen store.
        data::Transaction write(db.AIBZEPH);
        write.start();
        data::Query update(db.AIBZEPH, write);
        update.setSql("update produtos set vorta1 = :preco where codigo = 1000900");
        update.param("preco").setInt(77);
        update.execSql();
        EXPECT_EQ(update.rowsAffected(), 1u) << button;
        write.commit();
        Installation::execute(inst->vorta,
                              "update produtos set vorta1 = 0 where codigo = 1000900;");
    }
}

TEST_F(FooterTest, WithoutALoadedProductTheFooterSaysSo) {
    Window w(*inst);
    w.input->typeInto(w.sheet().eCodigo(), "1000100");
    const auto attachments = w.window->database().AIBZEPH.attachCount();
    w.input->click(w.control("cFerno"));
    EXPECT_EQ(w.window->database().AIBZEPH.attachCount(), attachments);
    ASSERT_EQ(w.dialogs->messages().size(), 1u);
    EXPECT_NE(w.dialogs->messages()[0].find("produto carregado"), std::string::npos);
    EXPECT_EQ(w.window->database().AIBZEPH.databaseName(), inst->vorta);
    EXPECT_EQ(w.caption("Label32"), "0");
}

TEST_F(FooterTest, TotalGeralIsTheSumOfTheStores) {
    auto w = loaded(1000100);
    w->input->click(w->control("cFerno"));
    EXPECT_EQ(w->caption("Label40"), "0");
    EXPECT_EQ(w->caption("Label47"), "50,07");
    w->input->click(w->control("cTotal"));
    ASSERT_TRUE(w->dialogs->messages().empty());
    // VORTA, FERNOG (1 sold for 50,00 at 20,00; 0,2 of the 70 000 copy for 0,0666) and SOLMI
    // (2,5 of the 50 000 copy): each figure the exact sum of the stores', rounded once.
    EXPECT_EQ(w->caption("Label32"), "3");
    EXPECT_EQ(w->caption("Label45"), "90,00");
    EXPECT_EQ(w->caption("Label55"), "31,1");    // 28 / 90
    EXPECT_EQ(w->caption("Label38"), "6");       // 3 + 2,5
    EXPECT_EQ(w->caption("Label40"), "1");       // 1,2 + 0,2
    EXPECT_EQ(w->caption("Label43"), "10");      // 6,2 + 1,2 + 2,5
    EXPECT_EQ(w->caption("Label47"), "282,07");  // 212 + 50,0666 + 20
    EXPECT_EQ(w->caption("Label52"), "36,5");    // 103,0666 / 282,0666
    // The arrival block is the current store's, and the connection is back there.
    EXPECT_EQ(w->caption("LblUltimaChegada"), "PNEUS RODAVIVA");
    EXPECT_EQ(w->window->database().AIBZEPH.databaseName(), inst->vorta);
}

TEST_F(FooterTest, RodapeGeralLaysTheStoresSideBySide) {
    auto w = loaded(1000100);
    toolkit::Control& panel = w->control("panCompras");
    EXPECT_TRUE(w->control("Button7").enabled());
    w->input->click(w->control("Button7"));
    ASSERT_TRUE(w->dialogs->messages().empty());
    EXPECT_TRUE(panel.visible());
    EXPECT_EQ(panel.left(), 1);
    EXPECT_EQ(panel.top(), 2);

    auto cell = [&](std::string_view store, const char* name) {
        return w->caption(Footer::panelCell(store, name).c_str());
    };
    EXPECT_EQ(cell("VORTA", "Label45"), "40,00");
    EXPECT_EQ(cell("VORTA", "Label55"), "20,0");
    EXPECT_EQ(cell("VORTA", "Label43"), "6");
    EXPECT_EQ(cell("VORTA", "LblUltimaChegada"), "PNEUS RODAVIVA");
    EXPECT_EQ(cell("FERNOG", "Label32"), "1");
    EXPECT_EQ(cell("FERNOG", "Label55"), "40,0");
    EXPECT_EQ(cell("FERNOG", "LblUltimaChegada"), "Não houve lançamentos desse código");
    EXPECT_EQ(cell("SOLMI", "Label38"), "3");
    EXPECT_EQ(cell("SOLMI", "Label55"), "0,0");
    EXPECT_EQ(cell("LUNDRÁ", "Label45"), "0");
    EXPECT_EQ(w->window->database().AIBZEPH.databaseName(), inst->vorta);

    // Entering the code box hides the panel again.
    w->input->focus(w->sheet().eCodigo());
    EXPECT_FALSE(panel.visible());
}

}  // namespace
}  // namespace pravec::product::test
