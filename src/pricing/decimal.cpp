#include "pricing/decimal.h"

#include <array>
#include <charconv>
#include <cmath>

#include "platform/error.h"

namespace pravec::pricing {

namespace {

// The largest entry, 10^36, still fits a signed 128-bit integer, whose maximum is about 1.7 ×
// 10^38.
constexpr int kMaxScale = 36;

constexpr std::array<__int128, kMaxScale + 1> kPowers = [] {
    std::array<__int128, kMaxScale + 1> p{};
    p[0] = 1;
    for (int i = 1; i <= kMaxScale; ++i)
        p[i] = p[i - 1] * 10;
    return p;
}();

// Powers of ten that a double holds exactly.
constexpr std::array<double, 23> kDoublePowers = [] {
    std::array<double, 23> p{};
    p[0] = 1;
    for (int i = 1; i < 23; ++i)
        p[i] = p[i - 1] * 10;
    return p;
}();

constexpr __int128 kExactInDouble = __int128(1) << 53;

[[noreturn]] void outOfRange() {
    throw Error("Valor fora do alcance do cálculo");
}

// Also serves as the range check for scales: operator*, percent, half and fromDouble call it and
// drop the result.
__int128 power(int n) {
    if (n < 0 || n > kMaxScale)
        outOfRange();
    return kPowers[n];
}

__int128 checkedMul(__int128 a, __int128 b) {
    __int128 r;
    if (__builtin_mul_overflow(a, b, &r))
        outOfRange();
    return r;
}

__int128 checkedAdd(__int128 a, __int128 b) {
    __int128 r;
    if (__builtin_add_overflow(a, b, &r))
        outOfRange();
    return r;
}

__int128 magnitude(__int128 v) {
    return v < 0 ? -v : v;
}

// a / b rounded to the nearest integer, a half away from zero; b > 0.
__int128 divideHalfAway(__int128 a, __int128 b) {
    // Division truncates toward zero and the remainder takes the sign of a, so the correction
    // steps outward: -25 / 10 gives q = -2 and r = -5, twice 5 reaches 10, and the result is -3.
    __int128 q = a / b;
    const __int128 r = a % b;
    if (2 * magnitude(r) >= b)
        q += a < 0 ? -1 : 1;
    return q;
}

}  // namespace

Decimal Decimal::make(__int128 units, int scale) {
    Decimal d;
    d.units_ = units;
    d.scale_ = scale;
    return d;
}

Decimal Decimal::fromField(double value, int decimals) {
    const double scaled = value * kDoublePowers[decimals];
    // Beyond 2^62 units llround no longer holds the count; no field value comes near.
    if (!(std::fabs(scaled) < 4.6e18))
        outOfRange();
    // llround removes the binary noise of the product: 0.29 × 100 comes out just below 29 and
    // still becomes 29 units at scale 2.
    return Decimal(std::llround(scaled), decimals);
}

Decimal Decimal::fromDouble(double value) {
    if (!std::isfinite(value))
        outOfRange();
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    const char* p = buf;
    const bool negative = p < end && *p == '-';
    if (negative)
        ++p;
    __int128 units = 0;
    int scale = 0;
    bool fraction = false;
    for (; p < end && *p != 'e'; ++p) {
        if (*p == '.') {
            fraction = true;
            continue;
        }
        units = units * 10 + (*p - '0');
        if (fraction)
            ++scale;
    }
    if (p < end) {
        int exponent = 0;
        std::from_chars(p + 1 + (p[1] == '+'), end, exponent);
        // from_chars rejects a leading plus, so it is skipped. For 1.5e-07 the digits give 15
        // units at scale 1, and the exponent -7 raises the scale to 8.
        scale -= exponent;
    }
    if (scale < 0) {
        units = checkedMul(units, power(-scale));
        scale = 0;
    }
    power(scale);  // a scale beyond the table is out of range
    return make(negative ? -units : units, scale);
}

__int128 Decimal::unitsAt(int scale) const {
    // A target scale below scale_ gives power a negative argument and raises the Error, so callers
    // pass the larger of two scales.
    return checkedMul(units_, power(scale - scale_));
}

Decimal Decimal::operator+(const Decimal& other) const {
    const int s = std::max(scale_, other.scale_);
    return make(checkedAdd(unitsAt(s), other.unitsAt(s)), s);
}

Decimal Decimal::operator-(const Decimal& other) const {
    const int s = std::max(scale_, other.scale_);
    return make(checkedAdd(unitsAt(s), -other.unitsAt(s)), s);
}

Decimal Decimal::operator*(const Decimal& other) const {
    const int s = scale_ + other.scale_;
    power(s);
    return make(checkedMul(units_, other.units_), s);
}

Decimal Decimal::percent() const {
    power(scale_ + 2);
    return make(units_, scale_ + 2);
}

Decimal Decimal::half() const {
    // Halving as × 5 / 10 stays exact: 0.25 is 25 units at scale 2 and becomes 125 at scale 3.
    power(scale_ + 1);
    return make(checkedMul(units_, 5), scale_ + 1);
}

Decimal Decimal::rounded(int decimals) const {
    if (scale_ <= decimals)
        return *this;
    return make(divideHalfAway(units_, power(scale_ - decimals)), decimals);
}

double Decimal::toDouble() const {
    // Digits are dropped until the units are below 2^53 and the scale has an entry in
    // kDoublePowers, or until the scale reaches 0.
    __int128 u = units_;
    int s = scale_;
    // Only digits beyond a double's precision are dropped here.
    while (s > 0 && (magnitude(u) >= kExactInDouble || s >= int(kDoublePowers.size()))) {
        u = divideHalfAway(u, 10);
        --s;
    }
    // Both operands are exact, and the division rounds correctly.
    return static_cast<double>(u) / kDoublePowers[s];
}

std::strong_ordering Decimal::operator<=>(const Decimal& other) const {
    const int s = std::max(scale_, other.scale_);
    const __int128 a = unitsAt(s);
    const __int128 b = other.unitsAt(s);
    return a < b   ? std::strong_ordering::less
           : a > b ? std::strong_ordering::greater
                   : std::strong_ordering::equal;
}

std::int64_t roundHalfEven(__int128 num, __int128 den) {
    // Moving the sign to the numerator lets the tie test below compare against a positive den. 5 /
    // 2 stays at the even 2, while 7 / 2 truncates to the odd 3 and moves to 4.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    __int128 q = num / den;
    const __int128 twice = 2 * magnitude(num % den);
    if (twice > den || (twice == den && q % 2 != 0))
        q += num < 0 ? -1 : 1;
    return static_cast<std::int64_t>(q);
}

}  // namespace pravec::pricing
