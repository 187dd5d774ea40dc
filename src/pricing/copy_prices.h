#pragma once
// The prices of a family's promotional copies, the one rule of them for the save and the batch.
//
// The save of a normal product works its copies' prices from the normal cash price less 7 % (the
// base): the 50 000 copy (and the 80 000 one, at the same prices) 3 % below the base with its term
// prices divided by the line's ratios, the 60 000 copy one price 1 % below the base, the 70 000
// copy at the base rising 1 % a term, the 90 000 copy the sheet's prices snapped. Each price is
// snapped to the standard price points, no lower than the price it follows (`Snap`).
//
// The batch writes a row's six prices from its new 30-day price by the row's code range, without
// snapping: normal codes, 50 000 and 70 000 copies (PricesFromReference).
//
// Products with a factor are exact (12,50 × 1,03 is 12,875); divisions are in doubles, rounded
// when written. Pure arithmetic: no sheet, no database.

#include <array>
#include <functional>
#include <optional>

#include "pricing/decimal.h"

namespace pravec::pricing {

using SixPrices = std::array<double, 6>;

// A price snapped to the standard price points, at least `floor` (the price it follows; 0 for
// none). Where there are no points, the price as it is.
using Snap = std::function<double(double price, double floor)>;

// A price times a factor, exactly.
double Times(double price, const Decimal& factor);

// What the copies' prices of one save follow from.
struct CopyBasis {
    double base = 0;    // the normal cash price less 7 %
    double d2, d3, d4;  // the divisors of the 50 000 copy's term prices
    Decimal m6;         // the second counter price's factor over the 30/60/90-day price
    // Tyres, inner tubes, greases and oils, bicycles and kits (`specialLine`) keep their term
    // prices closer; the ZELMAR group stores (`groupStore`) take a higher counter factor.
    static CopyBasis of(double normalCash, bool specialLine, bool groupStore);
};

// The 50 000 copy's prices, also the 80 000 copy's: 3 % below the base, the 90-day price from
// the 30-day one, the counter prices from the 30/60/90-day one.
SixPrices Copy50Prices(const CopyBasis& basis, const Snap& snap);
// The 60 000 copy's one price for all six: 1 % below the base.
double Copy60Price(const CopyBasis& basis, const Snap& snap);
// The 70 000 copy's prices: the base, at least `carried60` (the 60 000 price, 0 for none), rising
// by 1 % a term.
SixPrices Copy70Prices(const CopyBasis& basis, double carried60, const Snap& snap);
// The 90 000 copy's prices: the sheet's six prices snapped, each at least the one before.
SixPrices Copy90Prices(const SixPrices& sheetPrices, const Snap& snap);

// The six prices of product row `code` that follow from its new 30-day price `x`: normal codes
// (1 000 000 to 4 999 999), 50 000 and 70 000 copies; in the ZELMAR group stores the counter
// prices follow the counter multiplier. Other codes have no rule: none.
std::optional<SixPrices> PricesFromReference(int code, double x, bool groupStore);

}  // namespace pravec::pricing
