/*
 * Reads a value of whichever kind it holds as the type the caller asks for. Each reader visits the
 * stored variant with a lambda per kind it can convert and, where some kinds cannot be converted,
 * a catch-all that raises ConvertError. Null does not raise: it gives an empty text, zero, false
 * or a default date or time. Numbers go through helpers that round an exact half to the even
 * neighbour and refuse text that is not wholly a number.
 */
#include "data/value.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>

#include "platform/error.h"

namespace pravec::data {

namespace {

// Joins several lambdas into one visitor whose call operators overload each other, so that
// std::visit picks one by the kind held.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// 10^0 to 10^22, each exact as a double.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The exponent must be at most 18, since 10^19 does not fit in int64. Zero or less gives 1.
std::int64_t powerOfTen(int exponent) {
    std::int64_t p = 1;
    for (int i = 0; i < exponent; ++i) {
        p *= 10;
    }
    return p;
}

// Value 5 with scale -2 gives "0.05" (padded to "005" before the point goes in), -1234 with scale
// -2 gives "-12.34", and 12 with scale 2 gives "1200".
std::string scaledToString(const ScaledInteger& n) {
    if (n.scale >= 0) {
        return std::to_string(n.value * powerOfTen(n.scale));
    }
    const int decimals = -n.scale;
    // Work on the magnitude as unsigned so that the smallest int64 does not overflow.
    const bool negative = n.value < 0;
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(n.value) : static_cast<std::uint64_t>(n.value);
    std::string digits = std::to_string(magnitude);
    if (digits.size() <= static_cast<std::size_t>(decimals)) {
        digits.insert(0, decimals + 1 - digits.size(), '0');
    }
    digits.insert(digits.size() - decimals, 1, '.');
    return negative ? "-" + digits : digits;
}

// Rounds value × 10^scale to an integer, an exact half to the even neighbour.
std::int64_t roundScaled(const ScaledInteger& n) {
    if (n.scale >= 0) {
        return n.value * powerOfTen(n.scale);
    }
    if (n.scale < -18) {
        return 0;
    }
    const std::int64_t divisor = powerOfTen(-n.scale);
    std::int64_t quotient = n.value / divisor;
    const std::int64_t remainder = n.value % divisor;
    // The remainder's magnitude is below 10^18, so doubling it fits in int64.
    const std::int64_t twice = 2 * (remainder < 0 ? -remainder : remainder);
    // 25 with scale -1 leaves 2 and remainder 5, an exact half, and stays 2; 35 leaves 3, which is
    // odd, and becomes 4.
    if (twice > divisor || (twice == divisor && quotient % 2 != 0)) {
        // The division truncated towards zero, so the step goes away from zero: -27 with scale -1
        // goes from -2 to -3.
        quotient += n.value < 0 ? -1 : 1;
    }
    return quotient;
}

std::int64_t roundDouble(double d) {
    // nearbyint rounds an exact half to the even neighbour in the default rounding mode.
    const double r = std::nearbyint(d);
    // Written as a negation so that NaN, which fails both comparisons, is refused too. The upper
    // bound is exclusive because 2^63 is exact as a double but one past the largest int64.
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) {
        throw ConvertError("o valor " + std::to_string(d) + " está fora da faixa dos inteiros");
    }
    return static_cast<std::int64_t>(r);
}

// The result is a view into the argument's characters, which must outlive it. Text of blanks only
// gives an empty view.
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

double parseDouble(const std::string& text) {
    const std::string_view t = trimmed(text);
    const char* begin = t.data();
    const char* end = t.data() + t.size();
    // from_chars does not accept a leading plus sign, so it is skipped here.
    if (begin != end && *begin == '+') {
        ++begin;
    }
    double d = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, d);
    // The whole trimmed text must be consumed, so "12x" fails. The parse ignores the locale: "1,5"
    // stops at the comma and fails too.
    if (t.empty() || ec != std::errc() || ptr != end) {
        throw ConvertError("'" + text + "' não é um número válido");
    }
    return d;
}

// Reads whole numbers directly, since a double would lose digits beyond 2^53. Anything else goes
// through a double: "2.5" gives 2, "1e3" gives 1000, and "abc" raises there.
std::int64_t parseInteger(const std::string& text) {
    const std::string_view t = trimmed(text);
    std::int64_t n = 0;
    const char* begin = t.data();
    const char* end = t.data() + t.size();
    if (begin != end && *begin == '+') {
        ++begin;
    }
    const auto [ptr, ec] = std::from_chars(begin, end, n);
    if (!t.empty() && ec == std::errc() && ptr == end) {
        return n;
    }
    return roundDouble(parseDouble(text));
}

std::string twoDigits(int n) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d", n);
    return buffer;
}

std::string dateText(const platform::Date& d) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d", d.day, d.month, d.year);
    return buffer;
}

std::string timeText(const TimeOfDay& t) {
    return twoDigits(t.hour) + ":" + twoDigits(t.minute) + ":" + twoDigits(t.second);
}

// Gives the shortest text that reads back as the same double, so 0.1 stays "0.1".
std::string formatDouble(double d) {
    char buffer[64];
    const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, d);
    return ec == std::errc() ? std::string(buffer, ptr) : std::to_string(d);
}

// Supplies the words for the error messages. There is no catch-all, so a kind that none of the
// lambdas accepts does not compile.
const char* kindName(const Value::Data& data) {
    return std::visit(Overloaded{
                          [](const std::monostate&) { return "nulo"; },
                          [](const std::string&) { return "de texto"; },
                          [](const ScaledInteger&) { return "numérico"; },
                          [](double) { return "numérico"; },
                          [](const platform::Date&) { return "de data"; },
                          [](const TimeOfDay&) { return "de hora"; },
                          [](const platform::DateTime&) { return "de data e hora"; },
                          [](bool) { return "lógico"; },
                      },
                      data);
}

// Being noreturn, it lets the catch-all lambdas of the readers declare a result type without
// returning one.
[[noreturn]] void cannotRead(const Value::Data& data, const char* as) {
    throw ConvertError(std::string("um valor ") + kindName(data) + " não pode ser lido como " + as);
}

}  // namespace

std::string Value::asString() const {
    return std::visit(
        Overloaded{
            [](const std::monostate&) { return std::string(); },
            [](const std::string& s) { return s; },
            [](const ScaledInteger& n) { return scaledToString(n); },
            [](double d) { return formatDouble(d); },
            [](const platform::Date& d) { return dateText(d); },
            [](const TimeOfDay& t) { return timeText(t); },
            [](const platform::DateTime& t) {
                return dateText(t.date) + " " + timeText({t.hour, t.minute, t.second});
            },
            [](bool b) { return std::string(b ? "TRUE" : "FALSE"); },
        },
        data_);
}

// Dates and times raise. Fractions are rounded whether they come as text, scaled integer or
// double: 2.5 gives 2.
std::int64_t Value::asInt64() const {
    return std::visit(Overloaded{
                          [](const std::monostate&) -> std::int64_t { return 0; },
                          [](const std::string& s) { return parseInteger(s); },
                          [](const ScaledInteger& n) { return roundScaled(n); },
                          [](double d) { return roundDouble(d); },
                          [](bool b) -> std::int64_t { return b ? 1 : 0; },
                          [this](const auto&) -> std::int64_t { cannotRead(data_, "inteiro"); },
                      },
                      data_);
}

// Converts at 64 bits first, so a value beyond 32 bits raises instead of being cut off.
int Value::asInt() const {
    const std::int64_t n = asInt64();
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) {
        throw ConvertError(std::to_string(n) + " está fora da faixa dos inteiros de 32 bits");
    }
    return static_cast<int>(n);
}

double Value::asDouble() const {
    return std::visit(Overloaded{
                          [](const std::monostate&) { return 0.0; },
                          [](const std::string& s) { return parseDouble(s); },
                          [](const ScaledInteger& n) {
                              if (n.scale >= 0) {
                                  return static_cast<double>(n.value) *
                                         static_cast<double>(powerOfTen(n.scale));
                              }
                              // One division by an exact power of ten gives the nearest double.
                              const int exponent = -n.scale;
                              // 15 with scale -1 gives 15 / 10 = 1.5. Exponents up to 22 use the
                              // table; std::pow serves those beyond it.
                              return static_cast<double>(n.value) /
                                     (exponent < static_cast<int>(std::size(kExactPowersOfTen))
                                          ? kExactPowersOfTen[exponent]
                                          : std::pow(10.0, exponent));
                          },
                          [](double d) { return d; },
                          [](bool b) { return b ? 1.0 : 0.0; },
                          [this](const auto&) -> double { cannotRead(data_, "número"); },
                      },
                      data_);
}

// Text and doubles raise, even "TRUE" or 1.0: the catch-all matches a double exactly, which beats
// converting it to bool.
bool Value::asBool() const {
    return std::visit(Overloaded{
                          [](const std::monostate&) { return false; },
                          [](bool b) { return b; },
                          [](const ScaledInteger& n) { return n.value != 0; },
                          [this](const auto&) -> bool { cannotRead(data_, "lógico"); },
                      },
                      data_);
}

// A timestamp gives its date and drops the time; text raises, even when it looks like a date.
platform::Date Value::asDate() const {
    return std::visit(Overloaded{
                          [](const std::monostate&) { return platform::Date{}; },
                          [](const platform::Date& d) { return d; },
                          [](const platform::DateTime& t) { return t.date; },
                          [this](const auto&) -> platform::Date { cannotRead(data_, "data"); },
                      },
                      data_);
}

// A timestamp gives its time of day, while a plain date raises.
TimeOfDay Value::asTime() const {
    return std::visit(Overloaded{
                          [](const std::monostate&) { return TimeOfDay{}; },
                          [](const TimeOfDay& t) { return t; },
                          [](const platform::DateTime& t) {
                              return TimeOfDay{t.hour, t.minute, t.second};
                          },
                          [this](const auto&) -> TimeOfDay { cannotRead(data_, "hora"); },
                      },
                      data_);
}

// A date or a time alone is accepted, and the other part takes its default value.
platform::DateTime Value::asDateTime() const {
    return std::visit(
        Overloaded{
            [](const std::monostate&) { return platform::DateTime{}; },
            [](const platform::Date& d) { return platform::DateTime{d}; },
            [](const TimeOfDay& t) {
                return platform::DateTime{{}, t.hour, t.minute, t.second};
            },
            [](const platform::DateTime& t) { return t; },
            [this](const auto&) -> platform::DateTime { cannotRead(data_, "data e hora"); },
        },
        data_);
}

}  // namespace pravec::data
