#pragma once
// The prices derived from the cash price: the 30, 30/60 and 30/60/90-day prices by fixed ratios
// of the product line and code range, and the two counter prices, all snapped to the standard
// price points; and the minimum-price check that saving runs before it writes a price table.

#include <string>

#include "pricing/sheet.h"
#include "pricing/standard_prices.h"

namespace pravec::pricing {

// The multiplier of the first counter price in the ZELMAR group stores, by the cash price b:
// 2 below 1, down to 1 from 90 on; 1 for a negative b.
double CounterMultiplier(double b);

// The second counter price that follows the first one: × 1,10 in the ZELMAR group stores, × 1,05
// elsewhere, without snapping. The first price is read as the cents it shows and the product
// is rounded once, exactly: 1,90 × 1,05 is 1,995, written 2,00 (a binary product would give
// 1,99). The sheet, the save and the batch all take it from here.
double CounterPrice2(double counterPrice1, bool groupStore);

// Leaving the cash price VlCalculado1: snaps it, derives VlCalculado2 to VlCalculado4 from it and
// the counter prices VlBalcao5 and VlBalcao6 from VlCalculado4, each written (two decimals) before
// the next is derived from it.
void DeriveTermPrices(CalculationSheet& sheet, const StandardPriceTable& table);

// Whether the four term prices of a price table (display name "NORMAL", "50.000" …) respect the
// product's minimum prices Preco_Minimo (price 1) and Preco_Minimo2 (prices 2 to 4, Preco_Minimo
// when it is 0). The first price below its minimum is reported in a message; the result is then
// false.
bool CheckMinimumPrices(const CalculationSheet& sheet, const std::string& table, double price1,
                        double price2, double price3, double price4);

}  // namespace pravec::pricing
