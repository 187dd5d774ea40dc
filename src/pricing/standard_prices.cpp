/*
 * Snaps a price to a table of price points, comparing in whole millionths and reading the result
 * from the parallel list of doubles at the same index.
 */
#include "pricing/standard_prices.h"

#include <algorithm>
#include <cmath>

#include "pricing/sheet.h"

namespace pravec::pricing {

namespace {

std::int64_t millionths(double v) {
    return std::llround(v * 1e6);
}

}  // namespace

StandardPriceTable::StandardPriceTable(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    for (double v : values) {
        const std::int64_t point = millionths(v);
        if (!points_.empty() && points_.back() == point)
            continue;
        // Both vectors grow together, so an index found in points_ also fits values_.
        values_.push_back(v);
        points_.push_back(point);
    }
}

double StandardPrice(const StandardPriceTable& table, bool snapping, double value,
                     double reference) {
    // 1.
    if (!snapping)
        return value;
    // 2. and 3.: an empty table reads 0 as its smallest and largest value.
    const std::vector<std::int64_t>& points = table.points();
    std::int64_t x = millionths(value);
    const std::int64_t p = millionths(reference);
    // With no points, one of these two tests holds for every x, so nothing below runs on an empty
    // table.
    if (x <= (points.empty() ? 0 : points.front()))
        return value;
    if (x >= (points.empty() ? 0 : points.back()))
        return value;
    // 4.
    if (x < p)
        x = p;
    // 5.
    const auto aboveIt = std::lower_bound(points.begin(), points.end(), x);
    if (aboveIt == points.end())
        return reference;
    // x is above the smallest point here, so aboveIt is past begin() and aboveIt - 1 exists.
    const auto belowIt = *aboveIt == x ? aboveIt : aboveIt - 1;
    // 6.
    auto r = x - *belowIt < *aboveIt - x ? belowIt : aboveIt;
    // 7.
    if (p != 0 && *r == p) {
        // With points 9.90 and 12.90, value 10.50 and reference 9.90, the nearer point is the
        // reference, so 12.90 is returned.
        if (r != aboveIt) {
            r = aboveIt;
        } else if (aboveIt + 1 != points.end()) {
            r = aboveIt + 1;
        }
    }
    // 8.
    return table.values()[r - points.begin()];
}

bool StandardPricesOn(const CalculationSheet& sheet) {
    return sheet.form().control("chPrecoPadrao").checked();
}

}  // namespace pravec::pricing
