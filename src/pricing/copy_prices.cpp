/*
 * Derives sets of six prices by chaining: most prices are worked from an earlier one of the same
 * set, so the order of the assignments matters. In the copies' rules the already snapped price is
 * carried on, both as a factor's operand and as the floor of a later price. The rule by code range
 * works from one reference price and does not snap.
 */
#include "pricing/copy_prices.h"

#include "pricing/derived_prices.h"

namespace pravec::pricing {

double Times(double price, const Decimal& factor) {
    return (Decimal::fromDouble(price) * factor).toDouble();
}

CopyBasis CopyBasis::of(double normalCash, bool specialLine, bool groupStore) {
    // The values follow the order of the struct's fields. Decimal(93, 2) is 0.93, so a cash price
    // of 100 gives a base of 93.
    return {(Decimal::fromDouble(normalCash) * Decimal(93, 2)).toDouble(),
            specialLine ? 0.99 : 0.97, specialLine ? 0.985 : 0.975, specialLine ? 0.98 : 0.95,
            groupStore ? Decimal(113, 2) : Decimal(108, 2)};
}

SixPrices Copy50Prices(const CopyBasis& basis, const Snap& snap) {
    SixPrices p{};
    p[0] = snap(Times(basis.base, Decimal(97, 2)), 0);
    p[1] = snap(p[0] / basis.d2, p[0]);
    p[2] = snap(p[1] / basis.d3, p[1]);
    // Divides p[1], not p[2], which serves only as the floor. Unsnapped, a base of 93 on an
    // ordinary line gives 90.21, 93.00, 95.38 and 97.89.
    p[3] = snap(p[1] / basis.d4, p[2]);
    p[4] = snap(Times(p[3], Decimal(103, 2)), p[3]);
    p[5] = snap(Times(p[3], basis.m6), p[3]);
    return p;
}

double Copy60Price(const CopyBasis& basis, const Snap& snap) {
    return snap(Times(basis.base, Decimal(99, 2)), 0);
}

SixPrices Copy70Prices(const CopyBasis& basis, double carried60, const Snap& snap) {
    SixPrices p{};
    p[0] = snap(basis.base, carried60);
    p[1] = snap(Times(p[0], Decimal(101, 2)), p[0]);
    p[2] = snap(Times(p[1], Decimal(101, 2)), p[1]);
    p[3] = snap(Times(p[2], Decimal(101, 2)), p[2]);
    p[4] = snap(Times(p[3], Decimal(103, 2)), p[3]);
    p[5] = snap(Times(p[3], basis.m6), p[4]);
    return p;
}

SixPrices Copy90Prices(const SixPrices& sheetPrices, const Snap& snap) {
    SixPrices p{};
    double floor = 0;
    // Each snapped result becomes the floor of the next price, so a lower sheet price cannot pull
    // the row down.
    for (std::size_t i = 0; i < p.size(); ++i)
        floor = p[i] = snap(sheetPrices[i], floor);
    return p;
}

std::optional<SixPrices> PricesFromReference(int code, double x, bool groupStore) {
    const Decimal dx = Decimal::fromDouble(x);
    double t1 = 0, t3 = 0, t4 = 0;
    if (code >= 1'000'000 && code <= 4'999'999) {
        // For x = 100 this range gives 95.50, 102.50 and 105; the next one 97, 101.52 and 103.07;
        // the last 99, 101 and 102.01.
        t1 = (dx - dx * Decimal(45, 3)).toDouble();
        t3 = (dx + dx * Decimal(25, 3)).toDouble();
        t4 = (dx + dx * Decimal(5, 2)).toDouble();
    } else if (code >= 5'000'000 && code <= 5'999'999) {
        t1 = Times(x, Decimal(97, 2));
        t3 = x / 0.985;
        t4 = t3 / 0.985;
    } else if (code >= 7'000'000 && code <= 7'999'999) {
        t1 = (dx - dx * Decimal(1, 2)).toDouble();
        t3 = Times(x, Decimal(101, 2));
        t4 = Times(t3, Decimal(101, 2));
    } else {
        return std::nullopt;
    }
    // `x` itself is the second price. Outside the group stores the fifth repeats the fourth, and
    // the sixth is worked from the fifth in both cases.
    const double t5 = groupStore ? Times(x, Decimal::fromDouble(CounterMultiplier(x))) : t4;
    const double t6 = CounterPrice2(t5, groupStore);
    return SixPrices{t1, x, t3, t4, t5, t6};
}

}  // namespace pravec::pricing
