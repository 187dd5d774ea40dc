#pragma once
// Exact decimal arithmetic for the price engine.
//
// The sheet holds every value as a decimal text of at most four decimals. The engine reads those
// values back as exact decimals, combines them without binary rounding, and rounds a result only
// when it writes it to a field. A result lying exactly halfway between two representable decimals
// is therefore decided on its decimal value: 2,50 % freight on 12,50 is 0,3125, and 1,25 × 1,03
// written with two decimals is 1,29, never 1,28 from a binary 1,28749…
//
// A value is an integer count of units of 10^-scale. Every operation is exact; one whose result
// does not fit raises an Error (only absurd typed values, far beyond any price, get there).

#include <compare>
#include <cstdint>

namespace pravec::pricing {

class Decimal {
  public:
    constexpr Decimal() = default;
    // `units` × 10^-`scale`, 0 ≤ scale ≤ 18.
    constexpr Decimal(std::int64_t units, int scale) : units_(units), scale_(scale) {}

    // A value read back from a field of `decimals` decimals: the decimal its text shows.
    static Decimal fromField(double value, int decimals);
    // The decimal of the shortest text that reads back as `value`: for values that come from
    // outside the sheet (a rate as loaded from the product row).
    static Decimal fromDouble(double value);

    Decimal operator+(const Decimal& other) const;
    Decimal operator-(const Decimal& other) const;
    Decimal operator*(const Decimal& other) const;
    // A rate as a fraction: the value divided by 100.
    Decimal percent() const;
    // The value divided by 2.
    Decimal half() const;

    // Rounded to `decimals` decimals with a half away from zero, the rule the sheet writes by.
    Decimal rounded(int decimals) const;
    // The double nearest to the value.
    double toDouble() const;

    int sign() const { return units_ < 0 ? -1 : units_ > 0 ? 1 : 0; }
    // The units of 10^-scale, exactly.
    __int128 units() const { return units_; }
    int scale() const { return scale_; }

    std::strong_ordering operator<=>(const Decimal& other) const;
    bool operator==(const Decimal& other) const { return (*this <=> other) == 0; }

  private:
    static Decimal make(__int128 units, int scale);
    // The units of this value at a scale at least its own.
    __int128 unitsAt(int scale) const;

    __int128 units_ = 0;
    int scale_ = 0;
};

// Rounds num / den to the nearest integer, a half to the even neighbour; den ≠ 0.
std::int64_t roundHalfEven(__int128 num, __int128 den);

}  // namespace pravec::pricing
