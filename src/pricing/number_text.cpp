#include "pricing/number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace pravec::pricing {

namespace {

// Exact doubles, 10^0 to 10^15.
constexpr std::array<double, 16> kPowersOfTen{1,   1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// |value| rounded to `decimals`, as the integer of its digits, when the binary value already
// tells which way it rounds: it does unless it lies within a hair of a tie (as 1.005 does).
std::optional<std::uint64_t> roundedQuickly(double magnitude, int decimals) {
    if (decimals < 0 || decimals > 6)
        return std::nullopt;
    const double scaled = magnitude * kPowersOfTen[static_cast<std::size_t>(decimals)];
    if (!(scaled < 1e15))
        return std::nullopt;
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;  // exact
    if (std::fabs(fraction - 0.5) <= std::max(1e-9, scaled * 1e-12))
        return std::nullopt;
    return static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
}

// The integer and fraction digits of |value| rounded half away from zero on the shortest decimal
// text that reads back as the value, so that 0.12345 rounds to 0.1235 as written, not to the
// binary neighbour just below it.
void roundedOnText(double magnitude, int decimals, std::string& digits, std::string& fraction) {
    char buf[400];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::fixed);
    const std::string_view text(buf, ec == std::errc() ? end - buf : 0);
    const auto point = text.find('.');
    digits = text.substr(0, point);
    fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    const bool roundUp = fraction.size() > std::size_t(decimals) && fraction[decimals] >= '5';
    fraction.resize(decimals, '0');
    if (roundUp) {
        std::string all = digits + fraction;
        int i = static_cast<int>(all.size()) - 1;
        while (i >= 0 && all[i] == '9')
            all[i--] = '0';
        if (i < 0) {
            all.insert(all.begin(), '1');
        } else {
            ++all[i];
        }
        digits = all.substr(0, all.size() - decimals);
        fraction = all.substr(all.size() - decimals);
    }
}

}  // namespace

std::string formatNumber(double value, int decimals, bool grouped) {
    if (!std::isfinite(value))
        value = 0;
    const bool negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    std::string digits;
    std::string fraction;
    if (const auto rounded = roundedQuickly(magnitude, decimals)) {
        std::string all = std::to_string(*rounded);
        if (all.size() <= std::size_t(decimals))
            all.insert(0, decimals + 1 - all.size(), '0');
        digits = all.substr(0, all.size() - decimals);
        fraction = all.substr(all.size() - decimals);
    } else {
        roundedOnText(magnitude, decimals, digits, fraction);
    }
    if (digits.empty())
        digits = "0";
    const bool zero = digits.find_first_not_of('0') == std::string::npos &&
                      fraction.find_first_not_of('0') == std::string::npos;
    std::string out;
    out.reserve(digits.size() + digits.size() / 3 + fraction.size() + 2);
    if (negative && !zero)
        out.push_back('-');
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (grouped && i > 0 && (digits.size() - i) % 3 == 0)
            out.push_back('.');
        out.push_back(digits[i]);
    }
    if (decimals > 0) {
        out.push_back(',');
        out += fraction;
    }
    return out;
}

std::optional<double> roundedNumber(double value, int decimals) {
    if (!std::isfinite(value))
        value = 0;
    const double magnitude = std::fabs(value);
    // The digits over the power of ten, as readNumber divides them; a zero has no sign.
    if (const auto rounded = roundedQuickly(magnitude, decimals)) {
        const double shown =
            static_cast<double>(*rounded) / kPowersOfTen[static_cast<std::size_t>(decimals)];
        return std::signbit(value) && *rounded != 0 ? -shown : shown;
    }
    // A tie within 15 digits: rounded on its text.
    if (decimals >= 0 && decimals <= 6 &&
        magnitude * kPowersOfTen[static_cast<std::size_t>(decimals)] < 1e15)
        return parseNumber(formatNumber(value, decimals, false));
    return std::nullopt;
}

namespace {

// A plain decimal ("-1234.5678") of at most 15 digits, read without from_chars: its digits and
// the power of ten below them are exact doubles, and their quotient, rounded as division rounds,
// is the double nearest to the decimal, as from_chars gives it. Anything else is nullopt.
std::optional<double> parsedQuickly(const char* first, const char* last) {
    const bool negative = first < last && *first == '-';
    if (negative)
        ++first;
    std::uint64_t digits = 0;
    int count = 0;
    int decimals = -1;
    for (const char* p = first; p < last; ++p) {
        if (*p == '.' && decimals < 0) {
            decimals = 0;
            continue;
        }
        if (*p < '0' || *p > '9' || ++count > 15)
            return std::nullopt;
        digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
        if (decimals >= 0)
            ++decimals;
    }
    if (count == 0)
        return std::nullopt;
    const double v = static_cast<double>(digits) /
                     kPowersOfTen[static_cast<std::size_t>(decimals < 0 ? 0 : decimals)];
    return negative ? -v : v;
}

}  // namespace

std::optional<double> readNumber(std::string_view text) {
    // Every recalculation reads about a hundred fields: no allocation for a text of a number.
    char buffer[64];
    std::string longer;
    char* plain = buffer;
    if (text.size() > sizeof buffer) {
        longer.resize(text.size());
        plain = longer.data();
    }
    std::size_t n = 0;
    for (char c : text) {
        if (c == '.' || c == ' ')
            continue;
        plain[n++] = c == ',' ? '.' : c;
    }
    if (n > 0 && plain[n - 1] == '.')
        --n;
    if (n == 0 || (n == 1 && plain[0] == '-'))
        return 0.0;
    const char* first = plain;
    const char* last = plain + n;
    if (*first == '+')
        ++first;
    if (const auto quick = parsedQuickly(first, last))
        return *quick;
    // A sign, digits and at most one decimal separator; no exponent, no "inf" or "nan".
    const char* digits = first < last && *first == '-' ? first + 1 : first;
    if (digits == last || std::count(digits, last, '.') > 1 ||
        std::any_of(digits, last, [](char c) { return c != '.' && (c < '0' || c > '9'); })) {
        return std::nullopt;
    }
    double v = 0;
    auto [end, ec] = std::from_chars(first, last, v);
    if (ec != std::errc() || end != last)
        return std::nullopt;
    return v;
}

double parseNumber(std::string_view text) {
    return readNumber(text).value_or(0);
}

void showNumberIn(toolkit::Control& box, double value, int decimals, bool grouped) {
    if (const auto shown = roundedNumber(value, decimals)) {
        box.setNumber(*shown, {formatNumber, decimals, grouped});
    } else {
        box.setText(formatNumber(value, decimals, grouped));
    }
}

double numberIn(const toolkit::Control& box) {
    return box.showsNumber() ? box.number() : parseNumber(box.text());
}

}  // namespace pravec::pricing
