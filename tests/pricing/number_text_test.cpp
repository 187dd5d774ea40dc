// Numbers as the program writes and reads them.

#include "pricing/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace pravec::pricing {
namespace {

TEST(SheetNumbers, FormatRoundsTheDecimalValueAsWritten) {
    struct Case {
        double value;
        int decimals;
        bool grouped;
        const char* text;
    };
    const std::vector<Case> cases{
        {7.126, 2, false, "7,13"},
        {0.12345, 4, false, "0,1235"},
        {1234567.891, 2, true, "1.234.567,89"},
        {1.005, 2, false, "1,01"},
        {999.995, 2, true, "1.000,00"},
        {-1234.5, 2, true, "-1.234,50"},
        {-0.001, 2, false, "0,00"},
        {0, 4, false, "0,0000"},
        {12.5, 0, false, "13"},
        {100, 3, true, "100,000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatNumber(c.value, c.decimals, c.grouped), c.text) << c.value;
    }
}

TEST(SheetNumbers, ParseReadsBrazilianTexts) {
    struct Case {
        const char* text;
        double value;
    };
    const std::vector<Case> cases{
        {"1.234,56", 1234.56},
        {"", 0},
        {"-", 0},
        {"12,", 12},
        {"-3,5", -3.5},
        {"abc", 0},
        {"1.234.567", 1234567},
        {"0,1235", 0.1235},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(parseNumber(c.text), c.value) << c.text;
    // A text that is no number reads as nothing, however much of a number the library would see.
    for (const char* text : {"abc", "1e5", "inf", "nan", "1,2,3", "12x", "--1", "1-"})
        EXPECT_FALSE(readNumber(text).has_value()) << text;
    EXPECT_EQ(readNumber("-"), 0.0);
}

// Decimals written as such come back digit for digit, and decimal ties go away from zero, over
// many values of every size the sheet holds.
TEST(SheetNumbers, WrittenDecimalsKeepTheirDigitsAndTiesGoAwayFromZero) {
    std::mt19937_64 random(20261222);
    for (int decimals : {0, 2, 3, 4}) {
        const double power = std::pow(10.0, decimals);
        for (int i = 0; i < 20000; ++i) {
            const auto k = static_cast<std::int64_t>(random() % 1'000'000'000'000ULL);
            const std::string digits = std::to_string(k);
            // k and k + 1 as texts with `decimals` decimals, the way formatNumber writes them.
            auto text = [&](std::int64_t n) {
                std::string d = std::to_string(n);
                if (decimals == 0)
                    return d;
                if (d.size() <= std::size_t(decimals))
                    d.insert(0, decimals + 1 - d.size(), '0');
                return d.substr(0, d.size() - decimals) + "," + d.substr(d.size() - decimals);
            };
            const double exact = std::stod(digits) / power;
            ASSERT_EQ(formatNumber(exact, decimals, false), text(k)) << exact;
            ASSERT_EQ(formatNumber(-exact, decimals, false), k == 0 ? text(0) : "-" + text(k));
            // Half a unit more, as a decimal text: rounds up.
            const double tie = std::stod(digits + "5") / (power * 10);
            ASSERT_EQ(formatNumber(tie, decimals, false), text(k + 1)) << digits << "5";
        }
    }
}

// The reading of a field agrees with the correctly rounded conversion of its decimal text.
TEST(SheetNumbers, ReadingAgreesWithTheExactConversion) {
    std::mt19937_64 random(7);
    for (int i = 0; i < 50000; ++i) {
        const int digits = 1 + static_cast<int>(random() % 15);
        std::string plain;
        for (int d = 0; d < digits; ++d)
            plain.push_back(static_cast<char>('0' + random() % 10));
        const int decimals = static_cast<int>(random() % (digits + 1));
        std::string c = plain;
        if (decimals > 0) {
            plain.insert(plain.size() - decimals, ".");
            c.insert(c.size() - decimals, ",");
        }
        if (random() % 2) {
            plain.insert(0, "-");
            c.insert(0, "-");
        }
        double expected = 0;
        std::from_chars(plain.data(), plain.data() + plain.size(), expected);
        ASSERT_EQ(parseNumber(c), expected) << c;
    }
}

// A box keeps the rounded number and writes its text later from it: the rounded number is what
// the value's text reads back as, bit for bit, and its own text is the value's, on the quick
// rounding and on the text's, for ties, negatives that round to zero, grouped and large values.
TEST(SheetNumbers, TheRoundedNumberReadsAndWritesAsTheValuesText) {
    std::mt19937_64 random(11);
    std::vector<double> values{0,
                               -0.0,
                               1.005,
                               -1.005,
                               0.12345,
                               2.675,
                               -0.001,
                               849.9,
                               1e15,
                               -1e15,
                               123456789012.345,
                               0.5,
                               1e300,
                               std::numeric_limits<double>::quiet_NaN()};
    for (int i = 0; i < 20000; ++i) {
        const double scale = std::pow(10.0, static_cast<double>(random() % 16) - 4);
        values.push_back((static_cast<double>(random() % 2000001) - 1e6) / 1e3 * scale);
    }
    for (const double v : values) {
        for (const int decimals : {0, 2, 3, 4}) {
            for (const bool grouped : {false, true}) {
                const std::string text = formatNumber(v, decimals, grouped);
                const auto shown = roundedNumber(v, decimals);
                if (!shown) {
                    // Only a text of more than 15 digits is left to be written at once.
                    ASSERT_GE(std::fabs(v) * std::pow(10.0, decimals), 1e15) << text;
                    continue;
                }
                ASSERT_EQ(formatNumber(*shown, decimals, grouped), text);
                const double read = parseNumber(text);
                ASSERT_EQ(std::signbit(*shown), std::signbit(read)) << text;
                ASSERT_EQ(*shown, read) << text;
            }
        }
    }
}

}  // namespace
}  // namespace pravec::pricing
