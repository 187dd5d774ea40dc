// The price history of a product read from the trail on real embedded databases: its rows in
// order with the batch mark the trigger copies from Calculo, and a save through the main window
// adding its row at the top.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "history/history_windows.h"
#include "history/price_history.h"
#include "history/price_report.h"
#include "platform/temp_folder.h"
#include "product/installation.h"
#include "toolkit/chart.h"
#include "toolkit/keys.h"

namespace pravec::history::test {
namespace {

using product::test::Installation;
using product::test::kClerk;
using product::test::Product;
using product::test::Window;

// One calculation as the tests compare it: moment, user, cash price, exit cost, margin, origin.
std::string line(const Calculation& c) {
    char figures[64];
    std::snprintf(figures, sizeof figures, "%.2f %.2f %.2f", c.prices[0], c.exitCost, c.margin);
    return (c.when ? platform::formatDateTime(*c.when) : std::string("-")) + " " + c.user + " " +
           figures + " " + Origin(c);
}

std::vector<std::string> lines(const std::vector<Calculation>& history) {
    std::vector<std::string> out;
    for (const Calculation& c : history)
        out.push_back(line(c));
    return out;
}

// A record of Calculo as a save writes it (the trigger appends it to the trail).
std::string record(int code, const char* date, const char* time, const char* user, double cash,
                   double cost, double margin, const char* mark, const char* file) {
    return "UPDATE OR INSERT INTO Calculo (Codigo, Data, Hora, Usuario, Vlr_AVista, Custo_Saida, "
           "Lucro, calculo_lote, arquivo) VALUES (" +
           std::to_string(code) + ", '" + date + "', '" + time + "', '" + user + "', " +
           std::to_string(cash) + ", " + std::to_string(cost) + ", " + std::to_string(margin) +
           ", '" + mark + "', '" + file + "') MATCHING (Codigo);\n";
}

class PriceHistory : public product::test::InstallationTest {
  protected:
    static void SetUpTestSuite() {
        InstallationTest::SetUpTestSuite();
        Installation::execute(
            inst->vorta,
            Product{.codigo = 1200001, .nome = "PNEU 90/90-18", .fabricante = "FAB"}.insert() +
                Product{.codigo = 1200002, .nome = "CAMARA 18", .fabricante = "FAB"}.insert() +
                // Rows of the trail from before it kept the batch mark; one without a moment.
                "INSERT INTO log_calculo (codigo, usuario, data_hora, Vlr_AVista, Custo_Saida, "
                "Lucro) VALUES (1200001, 'ANA', '2023-11-02 09:00:00', 80, 60, 25);\n"
                "INSERT INTO log_calculo (codigo, usuario, data_hora, Vlr_AVista, Custo_Saida, "
                "Lucro) VALUES (1200001, 'ANA', NULL, 70, 55, 21.43);\n"
                "INSERT INTO log_calculo (codigo, usuario, data_hora, Vlr_AVista, Custo_Saida, "
                "Lucro) VALUES (1200002, 'ANA', '2024-01-01 08:00:00', 30, 20, 33.33);\n" +
                record(1200001, "2024-01-10", "14:00:00", "BETO", 90, 63, 30, "S", "CalcTemp.xml") +
                // Two records at the same moment: the later one is the newer.
                record(1200001, "2024-02-01", "10:00:00", "BETO", 95, 66, 30.53, "", "") +
                record(1200001, "2024-02-01", "10:00:00", "BETO", 92, 63, 31.52, "D",
                       "CalcTemp.xml") +
                record(1200001, "2024-01-20", "16:30:00", "CARLA", 88, 63, 28.41, "S", ""));
    }
};

TEST_F(PriceHistory, ListsTheTrailOfTheProductNewestFirstWithHowEachCame) {
    data::Database database;
    database.open(inst->vorta, kClerk, "x");
    EXPECT_EQ(lines(ReadPriceHistory(database, 1200001)),
              (std::vector<std::string>{
                  "01/02/2024 10:00:00 BETO 92.00 63.00 31.52 Lote desfeito CalcTemp.xml",
                  "01/02/2024 10:00:00 BETO 95.00 66.00 30.53 Balconista",
                  "20/01/2024 16:30:00 CARLA 88.00 63.00 28.41 Lote",
                  "10/01/2024 14:00:00 BETO 90.00 63.00 30.00 Lote CalcTemp.xml",
                  "02/11/2023 09:00:00 ANA 80.00 60.00 25.00 Balconista",
                  "- ANA 70.00 55.00 21.43 Balconista",
              }));
    EXPECT_TRUE(ReadPriceHistory(database, 1299999).empty());
}

TEST_F(PriceHistory, ASaveThroughTheWindowAddsOneRowAtTheTop) {
    Window w(*inst);
    w.load("VORTA", 1200002);
    const std::vector<Calculation> before = ReadPriceHistory(w.window->database(), 1200002);
    w.input->typeInto(w.sheet().control(pricing::Field::VlCalculado1), "45");
    w.input->pressEnter();
    const double cash = w.sheet().value(pricing::Field::VlCalculado1);
    const double margin = w.sheet().value(pricing::Field::eLucro);
    w.input->pressKey(toolkit::keys::F5);
    const std::vector<Calculation> after = ReadPriceHistory(w.window->database(), 1200002);
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(lines(after).front().substr(0, 26), "15/03/2024 10:30:00 CLERK ");
    EXPECT_EQ(after.front().prices[0], cash);
    EXPECT_EQ(after.front().margin, margin);
    EXPECT_EQ(Origin(after.front()), "Balconista");
    EXPECT_EQ(lines({after.begin() + 1, after.end()}), lines(before));
}

// The trail of a few products around a period from 01/03/2024 to 31/03/2024.
std::string trail(int code, const char* when, double cash, double counter = 0,
                  const char* mark = "") {
    return "INSERT INTO log_calculo (codigo, usuario, data_hora, Vlr_AVista, Vlr_BALCAO1, "
           "calculo_lote, arquivo) VALUES (" +
           std::to_string(code) + ", 'ANA', " + (when ? "'" + std::string(when) + "'" : "NULL") +
           ", " + std::to_string(cash) + ", " + std::to_string(counter) + ", '" + mark + "', '" +
           (*mark ? "CalcTemp.xml" : "") + "');\n";
}

class PriceReport : public product::test::InstallationTest {
  protected:
    static void SetUpTestSuite() {
        InstallationTest::SetUpTestSuite();
        Installation::execute(
            inst->vorta,
            Product{.codigo = 1400001, .nome = "CORRENTE", .fabricante = "FAB"}.insert() +
                // Changed in the period from a price of before, twice; the first on its first
                // moment.
                trail(1400001, "2024-02-20 10:00:00", 100) +
                trail(1400001, "2024-03-01 00:00:00", 110, 0, "S") +
                trail(1400001, "2024-03-31 23:59:59", 99) +
                // Calculated first in the period: nothing changed.
                trail(1400002, "2024-03-10 08:00:00", 40) +
                // Calculated again to the same prices, then only its counter price changed.
                trail(1400003, "2024-01-05 09:00:00", 50, 55) +
                trail(1400003, "2024-03-05 09:00:00", 50, 55) +
                trail(1400003, "2024-03-06 09:00:00", 50, 57) +
                // Changed before and after the period, not in it; and a row without a moment.
                trail(1400004, "2024-02-01 09:00:00", 70) +
                trail(1400004, "2024-04-01 00:00:00", 90) + trail(1400004, nullptr, 10) +
                // Changed from 0: no percent.
                trail(1400005, "2024-02-01 09:00:00", 0) +
                trail(1400005, "2024-03-02 09:00:00", 30));
    }
};

TEST_F(PriceReport, ListsEveryChangeOfThePeriodFromThePricesBeforeIt) {
    data::Database database;
    database.open(inst->vorta, kClerk, "x");
    const std::vector<PriceChangeLine> lines =
        PriceChangesIn(database, {2024, 3, 1}, {2024, 3, 31});
    platform::test::TempFolder folder;
    const auto file = folder.path() / "precos.csv";
    SavePriceChangeReport(lines, "VORTA", file);
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text,
              "\xEF\xBB\xBF"
              "Código;Produto;Tabela;Data e hora;Usuário;À vista anterior;À vista novo;Dif. %;"
              "Origem\r\n"
              "1400001;CORRENTE;NORMAL;01/03/2024 00:00:00;ANA;100,00;110,00;10,00;Lote "
              "CalcTemp.xml\r\n"
              "1400001;CORRENTE;NORMAL;31/03/2024 23:59:59;ANA;110,00;99,00;-10,00;Balconista\r\n"
              "1400003;;NORMAL;06/03/2024 09:00:00;ANA;50,00;50,00;0,00;Balconista\r\n"
              "1400005;;NORMAL;02/03/2024 09:00:00;ANA;0,00;30,00;;Balconista\r\n");
    EXPECT_TRUE(PriceChangesIn(database, {2024, 4, 2}, {2024, 5, 1}).empty());
}

// "Histórico (F8)" on the sheet: the trail newest first in the grid, the chart oldest first with
// one point per calculation that has a moment, each naming its calculation.
TEST_F(PriceHistory, F8ShowsTheHistoryOfTheProductOnTheSheet) {
    Window w(*inst);
    w.input->pressKey(toolkit::keys::F8);
    EXPECT_EQ(w.dialogs->messages(),
              std::vector<std::string>{"Carregue um produto para ver o seu histórico."});

    w.load("VORTA", 1200001);
    std::vector<std::string> grid, labels;
    std::vector<double> cash;
    w.window->historyCommands().HistoryShown = [&](HistoryWindow& h) {
        EXPECT_EQ(h.form().control("lblProduto").caption(),
                  "1200001 PNEU 90/90-18 FAB - VORTA - 6 cálculos");
        const toolkit::Grid& g = h.grid();
        for (int row = 0; row < g.rowCount(); ++row)
            grid.push_back(g.cellText(row, g.columnIndex("DataHora")) + " " +
                           g.cellText(row, g.columnIndex("Preco1")) + " " +
                           g.cellText(row, g.columnIndex("Lucro")) + " " +
                           g.cellText(row, g.columnIndex("Origem")));
        labels = h.chart().chart().labels;
        cash = h.chart().chart().lines.at(0).values;
    };
    w.input->pressKey(toolkit::keys::F8);
    EXPECT_EQ(grid, (std::vector<std::string>{
                        "01/02/2024 10:00:00 92,00 31,52 Lote desfeito CalcTemp.xml",
                        "01/02/2024 10:00:00 95,00 30,53 Balconista",
                        "20/01/2024 16:30:00 88,00 28,41 Lote",
                        "10/01/2024 14:00:00 90,00 30,00 Lote CalcTemp.xml",
                        "02/11/2023 09:00:00 80,00 25,00 Balconista",
                        " 70,00 21,43 Balconista",
                    }));
    EXPECT_EQ(cash, (std::vector<double>{80, 90, 88, 95, 92}));
    ASSERT_EQ(labels.size(), 5u);
    EXPECT_EQ(labels.front(),
              "02/11/2023 09:00:00 ANA: à vista 80,00, custo 60,0000, lucro 25,00 % (Balconista)");
}

// "Comparar Lojas (F9)" over a sheet the clerk changed asks first: the comparison loads the
// product again.
TEST_F(PriceHistory, F9AsksBeforeItLoadsAChangedSheetAgain) {
    Window w(*inst);
    w.load("VORTA", 1200001);
    w.input->typeInto(w.sheet().control(pricing::Field::VlCalculado1), "99");
    w.input->pressEnter();
    int shown = 0;
    w.window->historyCommands().StoresShown = [&](StoresWindow&) { ++shown; };
    w.dialogs->answer(toolkit::Button::No);
    w.input->pressKey(toolkit::keys::F9);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(w.text(pricing::Field::VlCalculado1), "99,00");
    w.dialogs->answer(toolkit::Button::Yes);
    w.input->pressKey(toolkit::keys::F9);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(w.sheet().storeCode(), "VORTA");
}
}  // namespace
}  // namespace pravec::history::test
