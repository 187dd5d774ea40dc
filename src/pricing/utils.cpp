/*
 * Number and text helpers that keep no state and report bad input through their result, 0 or an
 * empty text, instead of throwing. ParseGroupedNumber builds on RemoveDots; MarginPercent works on
 * integer units of Decimal so that binary fractions do not decide a rounding.
 */
#include "pricing/utils.h"

#include <array>
#include <charconv>

#include "pricing/decimal.h"

namespace pravec::pricing {

namespace {

bool has(std::string_view text, std::string_view word) {
    return text.find(word) != std::string_view::npos;
}

// 0 … 4 999 999, 5 000 000 … 5 999 999, 6 000 000 … 7 999 999, 8 000 000 … 9 999 998.
int band(int code) {
    if (code < 0 || code > 9'999'998)
        return -1;
    if (code <= 4'999'999)
        return 0;
    if (code <= 5'999'999)
        return 1;
    if (code <= 7'999'999)
        return 2;
    return 3;
}

}  // namespace

double CommissionPercent(int code, std::string_view name, std::string_view className) {
    const int b = band(code);
    // Must come before the rate tables are read: -1 is no valid index into them.
    if (b < 0)
        return 0;
    constexpr std::array<double, 4> kLowRates{3, 0.5, 1, 3};
    constexpr std::array<double, 4> kRates{5, 1, 3, 5};
    const bool lowRate =
        has(name, "PNEU") ||
        (has(name, "BICICLETA") && (has(className, "BICICLETA") || has(className, "KIT")));
    double rate = lowRate ? kLowRates[b] : kRates[b];
    // Overrides both tables and splits the codes differently: 6 999 999 gets 1 and 7 000 000 gets
    // 2, though band puts both in 2.
    if (has(name, "CAMARA")) {
        if (code <= 4'999'999) {
            rate = 3;
        } else if (code <= 5'999'999) {
            rate = 0.5;
        } else if (code <= 6'999'999) {
            rate = 1;
        } else {
            rate = 2;
        }
    }
    return rate;
}

std::string RemoveDots(std::string_view text) {
    if (text.empty())
        return "0,00";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c != '.')
            out.push_back(c);
    }
    return out;
}

double ParseGroupedNumber(std::string_view text) {
    // An empty text comes back as "0,00" and so parses to 0 like any other zero.
    std::string plain = RemoveDots(text);
    for (char& c : plain) {
        if (c == ',')
            c = '.';
    }
    std::string_view s(plain);
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    // from_chars takes neither leading blanks nor a plus sign, so both are stripped first.
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    double value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The whole text must be consumed: "12x" gives 0, not 12.
    if (ec != std::errc() || end != s.data() + s.size() || s.empty())
        return 0;
    return value;
}

std::string TrimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

std::string DigitsOnly(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            out.push_back(c);
    }
    return out;
}

double MarginPercent(double cost, double price) {
    // Cost 3 and price 160 become 30000 and 1600000 units: 1570000 × 10000 / 1600000 = 9812.5, to
    // even 9812, shown as 98.12.
    const Decimal p = Decimal::fromField(price, 4);
    if (p.sign() == 0)
        return 0;
    const Decimal c = Decimal::fromField(cost, 4);
    // Both at 4 decimals: the margin in hundredths is 10000 × (price − cost) / price.
    return Decimal(roundHalfEven((p - c).units() * 10000, p.units()), 2).toDouble();
}

}  // namespace pravec::pricing
