// The promotional copies' prices, worked by hand from the normal cash price (the save) and from a
// row's new 30-day price (the batch).

#include "pricing/copy_prices.h"

#include <gtest/gtest.h>

#include <string>

#include "pricing/standard_prices.h"

namespace pravec::pricing {
namespace {

const Snap kAsIs = [](double price, double) { return price; };

void expectPrices(const SixPrices& actual, const SixPrices& expected) {
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 5e-5) << "price " << i + 1;
}

// A cash price of 100,00 gives the base 93,00 (7 % less).
TEST(CopyPricesTest, TheSavesCopiesFollowTheNormalCashPriceByTheLinesRatios) {
    struct Case {
        const char* name;
        bool specialLine, groupStore;
        SixPrices copy50;
    };
    const Case cases[] = {
        // 90,21 = 93 × 0,97; 93,00 = 90,21 / 0,97; 95,3846 = 93 / 0,975; 97,8947 = 93 / 0,95;
        // counters 97,8947 × 1,03 and × 1,08.
        {"ordinary line", false, false, {90.21, 93.00, 95.3846, 97.8947, 100.8316, 105.7263}},
        // 91,1212 = 90,21 / 0,99; 92,5088 = 91,1212 / 0,985; 92,9808 = 91,1212 / 0,98; the group
        // store's counter II × 1,13.
        {"tyres at a group store",
         true,
         true,
         {90.21, 91.1212, 92.5088, 92.9808, 95.7703, 105.0683}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CopyBasis basis = CopyBasis::of(100, c.specialLine, c.groupStore);
        EXPECT_DOUBLE_EQ(basis.base, 93.00);
        expectPrices(Copy50Prices(basis, kAsIs), c.copy50);
    }
    const CopyBasis basis = CopyBasis::of(100, false, false);
    EXPECT_NEAR(Copy60Price(basis, kAsIs), 92.07, 5e-5);  // 93 × 0,99
    // 93, then 1 % a term: 93,93, 94,8693, 95,8180; counters 95,8180 × 1,03 and × 1,08.
    expectPrices(Copy70Prices(basis, 0, kAsIs),
                 {93.00, 93.93, 94.8693, 95.8180, 98.6925, 103.4834});
}

// With standard price points each price snaps, at least the one before: the 70 000 cash price no
// lower than the 60 000 price it carries, the 90 000 prices rising with the sheet's.
TEST(CopyPricesTest, SnappedPricesNeverFallBelowThePriceTheyFollow) {
    const StandardPriceTable points({9.90, 12.90, 14.90, 19.90});
    const Snap snap = [&](double price, double floor) {
        return StandardPrice(points, true, price, floor);
    };
    expectPrices(Copy90Prices({12, 11, 13, 14, 15, 16}, snap),
                 {12.90, 14.90, 19.90, 19.90, 19.90, 19.90});
    // A cash price of 14,00 gives the base 13,02, which snaps to 12,90; with 12,90 carried from
    // the 60 000 copy it takes the point above.
    const CopyBasis basis = CopyBasis::of(14, false, false);
    EXPECT_DOUBLE_EQ(Copy70Prices(basis, 0, snap)[0], 12.90);
    EXPECT_DOUBLE_EQ(Copy70Prices(basis, 12.90, snap)[0], 14.90);
}

TEST(CopyPricesTest, TheBatchsPricesFollowTheRowsNew30DayPriceByItsCodeRange) {
    struct Case {
        int code;
        bool groupStore;
        SixPrices prices;
    };
    const Case cases[] = {
        // 20 − 4,5 %, 20, + 2,5 %, + 5 %; counter I = the 30/60/90-day price, counter II × 1,05.
        {1234567, false, {19.10, 20, 20.50, 21.00, 21.00, 22.05}},
        // Counter I × 1,13 for 18 ≤ x < 25, counter II × 1,1.
        {1234567, true, {19.10, 20, 20.50, 21.00, 22.60, 24.86}},
        // 20 × 0,97; 20 / 0,985 = 20,3046; 20,3046 / 0,985 = 20,6138; counter II from 20,61.
        {5234567, false, {19.40, 20, 20.3046, 20.6138, 20.6138, 21.64}},
        // 20 − 1 %, 20, + 1 %, + 1 % again.
        {7234567, false, {19.80, 20, 20.20, 20.402, 20.402, 21.42}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + (c.groupStore ? " group store" : ""));
        const auto prices = PricesFromReference(c.code, 20, c.groupStore);
        ASSERT_TRUE(prices.has_value());
        expectPrices(*prices, c.prices);
    }
    // The 60 000 and 90 000 copies have no rule: their prices stay.
    EXPECT_FALSE(PricesFromReference(6234567, 20, false).has_value());
    EXPECT_FALSE(PricesFromReference(9234567, 20, false).has_value());
}

}  // namespace
}  // namespace pravec::pricing
