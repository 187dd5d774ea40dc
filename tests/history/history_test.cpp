// The price history of a product read from the trail on real embedded databases: its rows in
// order with the batch mark the trigger copies from Calculo, and a save through the main window
// adding its row at the top.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "history/price_history.h"
#include "product/installation.h"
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

}  // namespace
}  // namespace pravec::history::test
