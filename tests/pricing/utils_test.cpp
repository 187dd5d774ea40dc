/*
 * Checks the pricing helpers that need neither a window nor a database. Commission and margin run
 * through tables of cases that print their inputs on a failure. The last test covers the
 * conversions between grouped numbers, plain digits and doubles, with the answer each gives for
 * empty text.
 */
#include <gtest/gtest.h>

#include "pricing/utils.h"

namespace pravec::pricing {
namespace {

TEST(CommissionPercent, ByBandAndWords) {
    struct Case {
        int code;
        const char* name;
        const char* className;
        double percent;
    };
    // Code, name and class all count. The tube gets 3 at 4999999, 1 at 6500000 and 2 at 7500000;
    // the bicycle at one code gets 3 or 5 by its class.
    for (const Case& c : std::initializer_list<Case>{
             {1'234'567, "PNEU 90/90-18", "PNEUS", 3},
             {5'234'567, "PNEU 90/90-18", "PNEUS", 0.5},
             {7'999'999, "PNEU 90/90-18", "PNEUS", 1},
             {9'999'998, "PNEU 90/90-18", "PNEUS", 3},
             {1'234'567, "BICICLETA ARO 29", "BICICLETAS", 3},
             {1'234'567, "BICICLETA ARO 29", "KIT MONTAGEM", 3},
             {1'234'567, "BICICLETA ARO 29", "ACESSORIOS", 5},
             {6'500'000, "GUIDAO", "PECAS", 3},
             {7'500'000, "CAMARA 2.75-18", "CAMARAS", 2},
             {6'500'000, "CAMARA 2.75-18", "CAMARAS", 1},
             {4'999'999, "CAMARA 2.75-18", "CAMARAS", 3},
             {9'999'999, "GUIDAO", "PECAS", 0},
         }) {
        EXPECT_DOUBLE_EQ(CommissionPercent(c.code, c.name, c.className), c.percent)
            << c.code << " " << c.name << " / " << c.className;
    }
}

TEST(MarginPercent, HalvesGoToTheEvenNeighbourOnTheExactQuotient) {
    struct Case {
        double cost, price, margin;
    };
    // Margin is (price − cost) / price: 157 / 160 is 98,125 and goes down to 98,12, while 159 /
    // 160 is 99,375 and goes up to 99,38. A price of 0 gives 0.
    for (const Case& c : std::initializer_list<Case>{
             {90, 100, 10},
             {110, 100, -10},
             {5, 0, 0},
             {3, 160, 98.12},  // 98,125
             {1, 160, 99.38},  // 99,375
             {6.12, 10, 38.8},
             {1.23, 0.8, -53.75},  // -53,75 exactly
         }) {
        EXPECT_DOUBLE_EQ(MarginPercent(c.cost, c.price), c.margin) << c.cost << " / " << c.price;
    }
}

TEST(FooterNumbers, DotsDigitsAndGroupedNumbers) {
    EXPECT_EQ(RemoveDots("1.234.567"), "1234567");
    // Empty text becomes a zero amount here, while DigitsOnly leaves it empty.
    EXPECT_EQ(RemoveDots(""), "0,00");
    EXPECT_DOUBLE_EQ(ParseGroupedNumber("1.234,5"), 1234.5);
    EXPECT_DOUBLE_EQ(ParseGroupedNumber(""), 0);
    EXPECT_DOUBLE_EQ(ParseGroupedNumber("-12,25"), -12.25);
    EXPECT_DOUBLE_EQ(ParseGroupedNumber("12a"), 0);
    EXPECT_EQ(DigitsOnly("1000123 "), "1000123");
    EXPECT_EQ(DigitsOnly(""), "");
}

}  // namespace
}  // namespace pravec::pricing
