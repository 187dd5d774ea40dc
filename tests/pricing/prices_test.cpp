// Standard price points, the derived term and counter prices, and the minimum prices.

#include <string>
#include <vector>

#include "pricing/derived_prices.h"
#include "pricing/engine_fixture.h"
#include "pricing/standard_prices.h"

namespace pravec::pricing {
namespace {

using enum Field;

TEST(StandardPriceTest, SnapsToTheNearestPointWithTheReferenceAsFloor) {
    const StandardPriceTable table({9.90, 12.90, 14.90, 19.90});
    struct Case {
        double value, reference, expected;
    };
    const std::vector<Case> cases{
        {11.0, 0, 9.90},    // 1,10 above 9,90, 1,90 below 12,90
        {11.40, 0, 12.90},  // 1,50 either way: a tie goes up
        {12.90, 9.90, 12.90},
        {12.90, 12.90, 14.90},  // equal to the reference: the next point
        {13.0, 12.90, 14.90},   // the nearer point is the reference: the one above
        {9.0, 5.0, 9.0},        // below the table
        {9.90, 0, 9.90},
        {25.0, 0, 25.0},  // above the table
        {19.90, 0, 19.90},
        {10.0, 14.90, 19.90},  // raised to the reference, which is a point: the next one
        {10.0, 19.90, 19.90},  // the largest point stays the largest
        {10.0, 25.0, 25.0},    // a reference above the table is returned itself, never 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " / " + std::to_string(c.reference));
        EXPECT_DOUBLE_EQ(StandardPrice(table, true, c.value, c.reference), c.expected);
    }
    EXPECT_DOUBLE_EQ(StandardPrice(table, false, 11.0, 0), 11.0);
    EXPECT_DOUBLE_EQ(StandardPrice(StandardPriceTable(), true, 11.0, 9.9), 11.0);
}

TEST(StandardPriceTest, TableKeepsEachValueOnceInAscendingOrder) {
    const StandardPriceTable table({14.90, 9.90, 12.90, 9.90});
    EXPECT_EQ(table.values(), (std::vector<double>{9.90, 12.90, 14.90}));
}

TEST(CounterMultiplierTest, FollowsTheCashPriceBands) {
    const std::vector<std::pair<double, double>> cases{
        {-1, 1.0},     {0, 2.0},    {0.99, 2.0},   {1, 1.5},      {4.99, 1.5},
        {5, 1.3},      {9.99, 1.3}, {10, 1.2},     {17.99, 1.2},  {18, 1.13},
        {24.99, 1.13}, {25, 1.1},   {35, 1.05},    {54.99, 1.05}, {55, 1.03},
        {70, 1.02},    {80, 1.01},  {89.99, 1.01}, {90, 1.0},     {1000, 1.0},
    };
    for (const auto& [b, m] : cases)
        EXPECT_DOUBLE_EQ(CounterMultiplier(b), m) << b;
}

class DerivedPricesTest : public EngineFixture {
  protected:
    Values prices() const {
        Values v;
        for (Field f :
             {VlCalculado1, VlCalculado2, VlCalculado3, VlCalculado4, VlBalcao5, VlBalcao6})
            v.emplace_back(f, sheet.value(f));
        return v;
    }
    void snapping(bool on) { form.control("chPrecoPadrao").setChecked(on); }
};

TEST_F(DerivedPricesTest, RatiosByLineAndCodeRange) {
    struct Case {
        const char* store;
        int code;
        Product product;
        double cash;
        Values expected;
    };
    const Product general{};
    const Product tyre{.label = "PNEU PIRELLI 90/90", .tyre = true};
    // Without snapping every price is its ratio or factor of the price before, written with two
    // decimals before the next is derived from it.
    const std::vector<Case> cases{
        // 100 / 0,97; 103,09 / 0,95 twice; 108,52 × 1,03 and × 1,08.
        {"VORTA",
         1'234'567,
         general,
         100,
         {{VlCalculado2, 103.09},
          {VlCalculado3, 108.52},
          {VlCalculado4, 108.52},
          {VlBalcao5, 111.78},
          {VlBalcao6, 117.20}}},
        {"VORTA", 1'234'567, tyre, 100, {{VlCalculado3, 105.73}, {VlCalculado4, 108.52}}},
        {"VORTA",
         5'234'567,
         general,
         100,
         {{VlCalculado2, 103.09}, {VlCalculado3, 105.73}, {VlCalculado4, 108.52}}},
        // 100 / 0,99; 101,01 / 0,985 and / 0,98.
        {"VORTA",
         5'234'567,
         tyre,
         100,
         {{VlCalculado2, 101.01},
          {VlCalculado3, 102.55},
          {VlCalculado4, 103.07},
          {VlBalcao5, 106.16},
          {VlBalcao6, 111.32}}},
        {"VORTA", 7'234'567, tyre, 100, {{VlCalculado2, 103.09}, {VlCalculado3, 105.73}}},
        {"VORTA", 8'234'567, tyre, 100, {{VlCalculado2, 101.01}, {VlCalculado3, 102.55}}},
        {"VORTA", 9'234'567, general, 100, {{VlCalculado2, 103.09}, {VlCalculado3, 108.52}}},
        {"VORTA",
         6'123'456,
         general,
         100,
         {{VlCalculado1, 100},
          {VlCalculado2, 100},
          {VlCalculado3, 100},
          {VlCalculado4, 100},
          {VlBalcao5, 100},
          {VlBalcao6, 100}}},
        // The group's first counter price is the cash price × 1,13 (20 ≤ b < 25): 22,60; for the
        // general line the second is that × 1,13, for the special line the 90-day price × 1,13.
        {"ZELMAR",
         1'234'567,
         general,
         20,
         {{VlCalculado2, 20.62},
          {VlCalculado3, 21.71},
          {VlCalculado4, 21.71},
          {VlBalcao5, 22.60},
          {VlBalcao6, 25.54}}},
        {"ZMA-1",
         1'234'567,
         tyre,
         20,
         {{VlCalculado2, 20.62},
          {VlCalculado3, 21.15},
          {VlCalculado4, 21.71},
          {VlBalcao5, 22.60},
          {VlBalcao6, 24.53}}},
        {"ZMB-1", 1'234'567, general, 20, {{VlBalcao5, 22.36}, {VlBalcao6, 23.45}}},
    };
    snapping(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.store) + " " + std::to_string(c.code));
        load(c.store, c.code, c.product, {{VlCalculado1, c.cash}});
        engine.DeriveTermPrices();
        expectValues(c.expected);
    }
}

TEST_F(DerivedPricesTest, CodesBelowTheTablesKeepTheirTermPrices) {
    snapping(false);
    load("VORTA", 999'999, Product{},
         {{VlCalculado1, 11}, {VlCalculado2, 12}, {VlCalculado3, 12.25}, {VlCalculado4, 12.50}});
    engine.DeriveTermPrices();
    // 12,50 × 1,03 = 12,875 exactly: its half cent rounds up.
    expectValues({{VlCalculado1, 11},
                  {VlCalculado2, 12},
                  {VlCalculado3, 12.25},
                  {VlCalculado4, 12.50},
                  {VlBalcao5, 12.88},
                  {VlBalcao6, 13.50}});
}

TEST_F(DerivedPricesTest, SnapsEveryPriceToTheStandardPoints) {
    engine.setStandardPrices(
        StandardPriceTable({9.90, 10.90, 11.90, 12.90, 13.90, 14.90, 15.90, 19.90, 29.90}));
    struct Case {
        const char* store;
        int code;
        Product product;
        Values expected;
    };
    const Product tyre{.label = "PNEU PIRELLI 90/90", .tyre = true};
    // Cash 10,00 snaps to 9,90. 9,90 / 0,97 = 10,21 is nearest 9,90, the reference: 10,90.
    // 10,90 / 0,95 = 11,47: 11,90. The 90-day 11,47 is raised to its floor 11,90, a point: 12,90.
    // Counter 12,90 × 1,03 = 13,29 and 12,90 × 1,08 = 13,93 each meet their floor: 13,90, 14,90.
    // In the group, 9,90 × 1,3 = 12,87 snaps to 12,90 (general line), or is raised to the 90-day
    // price 12,90 and moves on to 13,90 (special line); then 14,577 is nearest 14,90.
    const std::vector<Case> cases{
        {"VORTA",
         1'234'567,
         Product{},
         {{VlCalculado1, 9.90},
          {VlCalculado2, 10.90},
          {VlCalculado3, 11.90},
          {VlCalculado4, 12.90},
          {VlBalcao5, 13.90},
          {VlBalcao6, 14.90}}},
        {"ZELMAR",
         1'234'567,
         Product{},
         {{VlCalculado4, 12.90}, {VlBalcao5, 12.90}, {VlBalcao6, 14.90}}},
        {"ZM-DORVA",
         1'234'567,
         tyre,
         {{VlCalculado3, 11.90}, {VlCalculado4, 12.90}, {VlBalcao5, 13.90}, {VlBalcao6, 14.90}}},
        {"VORTA",
         6'123'456,
         Product{},
         {{VlCalculado1, 9.90},
          {VlCalculado2, 9.90},
          {VlCalculado3, 9.90},
          {VlCalculado4, 9.90},
          {VlBalcao5, 9.90},
          {VlBalcao6, 9.90}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.store) + " " + std::to_string(c.code));
        load(c.store, c.code, c.product, {{VlCalculado1, 10}});
        engine.DeriveTermPrices();
        expectValues(c.expected);
    }
}

// The second counter price on every cent up to 1.000,00, against the integer computation of
// cents × 105 (or 110) / 100 with a half rounded up; the window proposes the same on entering it.
TEST_F(DerivedPricesTest, TheSecondCounterPriceIsExactOnEveryCent) {
    for (const auto& [store, factor] : {std::pair{"VORTA", 105}, std::pair{"ZELMAR", 110}}) {
        load(store, 1'234'567, Product{});
        const bool group = state.productInfo.IsGroupStore;
        for (std::int64_t cents = 1; cents <= 100'000; ++cents) {
            const double price = static_cast<double>(cents) / 100;
            const double expected = static_cast<double>((cents * factor + 50) / 100) / 100;
            ASSERT_EQ(CounterPrice2(price, group), expected) << store << " " << price;
            sheet.setValue(VlBalcao5, price);
            input.focus(sheet.control(VlBalcao6));
            ASSERT_EQ(sheet.value(VlBalcao6), expected) << store << " " << price;
            input.focus(sheet.control(VlBalcao5));
        }
    }
}

TEST_F(DerivedPricesTest, LeavingTheCashPriceDerivesThenRecalculates) {
    engine.setStandardPrices(StandardPriceTable({9.90, 12.90, 14.90, 19.90}));
    load("VORTA", 1'234'567, Product{});
    input.typeInto(sheet.control(VlCalculado1), "11");
    input.focus(sheet.control(VlCalculado2));
    EXPECT_DOUBLE_EQ(sheet.value(VlCalculado1), 9.90);
    // The recalculation that follows works on the snapped price, far below the cost.
    EXPECT_LT(sheet.value(eLucro), 0);
    // Leaving the 30-day price snaps it with the cash price as its floor: 11 is nearest 9,90,
    // the floor itself, so it goes to 12,90.
    sheet.setValue(VlCalculado2, 11);
    input.focus(sheet.control(VlCalculado3));
    EXPECT_DOUBLE_EQ(sheet.value(VlCalculado2), 12.90);
}

class MinimumPricesTest : public EngineFixture {};

TEST_F(MinimumPricesTest, ReportsTheFirstPriceBelowItsMinimum) {
    struct Case {
        double minimum1, minimum2;
        std::vector<double> prices;
        bool ok;
        const char* message;
    };
    const std::vector<Case> cases{
        {10,
         0,
         {9, 12, 12, 12},
         false,
         "O preço 1 da tabela NORMAL não pode ser menor que o preço mínimo: 9,00 < 10,00"},
        // The second minimum of 0 is the first.
        {10,
         0,
         {12, 9, 12, 12},
         false,
         "O preço 2 da tabela NORMAL não pode ser menor que o preço mínimo: 9,00 < 10,00"},
        {10,
         20,
         {12, 25, 19.5, 8},
         false,
         "O preço 3 da tabela NORMAL não pode ser menor que o preço mínimo: 19,50 < 20,00"},
        {10,
         2000,
         {12, 2500, 2500, 1234.5},
         false,
         "O preço 4 da tabela NORMAL não pode ser menor que o preço mínimo: 1.234,50 < 2.000,00"},
        {10, 20, {10, 20, 20, 20}, true, nullptr},
        {0, 0, {0, 0, 0, 0}, true, nullptr},
        // Only the second minimum: the first price is free.
        {0, 20, {1, 20, 20, 20}, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message ? c.message : "no message");
        dialogs->clear();
        state.loaded.Preco_Minimo = c.minimum1;
        state.loaded.Preco_Minimo2 = c.minimum2;
        EXPECT_EQ(
            CheckMinimumPrices(sheet, "NORMAL", c.prices[0], c.prices[1], c.prices[2], c.prices[3]),
            c.ok);
        if (c.message) {
            EXPECT_EQ(dialogs->messages(), std::vector<std::string>{c.message});
        } else {
            EXPECT_TRUE(dialogs->shown().empty());
        }
    }
}

}  // namespace
}  // namespace pravec::pricing
