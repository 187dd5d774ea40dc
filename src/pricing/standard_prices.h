#pragma once
// The standard price points: the price values a store sells at (9,90, 12,90, 14,90 …), kept in
// table VALORES_PADRAO of the support database. Prices are snapped to the nearest point, with the
// price before them as a floor they must also differ from.

#include <cstdint>
#include <vector>

namespace pravec::pricing {

class CalculationSheet;

// The distinct values of VALORES_PADRAO, ascending (tbPrecosPadrao).
class StandardPriceTable {
  public:
    StandardPriceTable() = default;
    // The values in any order; each distinct value is kept once.
    explicit StandardPriceTable(std::vector<double> values);

    const std::vector<double>& values() const { return values_; }
    // The values in millionths, on which the lookups compare.
    const std::vector<std::int64_t>& points() const { return points_; }

  private:
    std::vector<double> values_;
    std::vector<std::int64_t> points_;
};

// Snaps `value` to the table with `reference` as its floor (0: no reference):
// 1. with snapping off, the value itself;
// 2./3. a value at or below the smallest point, or at or above the largest, is returned as it is;
// 4. a value below the reference is raised to it;
// 5./6. the nearer of the neighbouring points, a value exactly halfway going up;
// 7. when that is the reference itself, the point after it (the largest stays the largest).
// A reference above the largest point, which leaves no point at or above the raised value, gives
// the reference itself.
//
// Values compare in millionths: a price is a decimal of a few places, and so is a product of
// prices and factors; its binary error never decides which point is nearer or whether two are
// equal.
double StandardPrice(const StandardPriceTable& table, bool snapping, double value,
                     double reference);

// Whether snapping is on: the sheet's check box chPrecoPadrao "Preço Padrão".
bool StandardPricesOn(const CalculationSheet& sheet);

}  // namespace pravec::pricing
