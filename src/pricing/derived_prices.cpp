/*
 * Turns the cash price on the sheet into the term and counter prices, and checks a table's four
 * term prices against the product's minimums. DeriveTermPrices works as a chain over the sheet:
 * each price is written and then read back, so the next one starts from the value the field holds.
 * The code range selects the divisors or skips them, and the product flags choose between the two
 * ratio columns and the counter rules. The order of the steps matters, because later prices use
 * earlier ones as base or as reference.
 */
#include "pricing/derived_prices.h"

#include <array>

#include "pricing/decimal.h"
#include "toolkit/application.h"

namespace pravec::pricing {

namespace {

using enum Field;

// The divisors of the 30, 30/60 and 30/60/90-day prices: 0,97 means the price is its base / 0,97.
struct TermRatios {
    // r2 divides the cash price, but r3 and r4 both divide the price that r2 produced. With 0.97,
    // 0.95, 0.95 and a cash price of 100.00, the second price is 103.09 and the other two are
    // 108.52 before any snapping.
    double r2, r3, r4;
};

// The special line is tyres, inner tubes, lubricants, bicycles and kits.
struct RatioRow {
    int first, last;  // both inclusive
    TermRatios special, general;
};

// 6 000 000 – 6 999 999: no ratios, every price equals the base.
constexpr std::array<RatioRow, 5> kRatios{{
    {1'000'000, 4'999'999, {0.97, 0.975, 0.95}, {0.97, 0.95, 0.95}},
    {5'000'000, 5'999'999, {0.99, 0.985, 0.98}, {0.97, 0.975, 0.95}},
    {7'000'000, 7'999'999, {0.97, 0.975, 0.95}, {0.97, 0.95, 0.95}},
    {8'000'000, 8'999'999, {0.99, 0.985, 0.98}, {0.97, 0.975, 0.95}},
    {9'000'000, 2'147'483'647, {0.97, 0.975, 0.95}, {0.97, 0.95, 0.95}},
}};

struct MultiplierRow {
    double from;  // b at or above
    double multiplier;
};

// Rows must stay in ascending order of from, since CounterMultiplier keeps the last row that
// matches.
constexpr std::array<MultiplierRow, 11> kCounterMultipliers{{
    {0, 2.0},
    {1, 1.5},
    {5, 1.3},
    {10, 1.2},
    {18, 1.13},
    {25, 1.1},
    {35, 1.05},
    {55, 1.03},
    {70, 1.02},
    {80, 1.01},
    {90, 1.0},
}};

bool inPromotion60000(int code) {
    return code >= 6'000'000 && code <= 6'999'999;
}

// The ratios of a code; none below 1 000 000 and in 6 000 000 – 6 999 999.
const TermRatios* termRatios(int code, bool specialLine) {
    // The ranges do not overlap, so the first hit is the only one. The returned pointer refers to
    // the constant table and stays valid.
    for (const RatioRow& row : kRatios) {
        if (code >= row.first && code <= row.last)
            return specialLine ? &row.special : &row.general;
    }
    return nullptr;
}

}  // namespace

double CounterMultiplier(double b) {
    // The starting 1.0 remains only when no row matches, as for a negative b. For b = 20 the rows
    // from 0, 1, 5, 10 and 18 match in turn and leave 1.13.
    double m = 1.0;
    for (const MultiplierRow& row : kCounterMultipliers) {
        if (b >= row.from)
            m = row.multiplier;
    }
    return m;
}

double CounterPrice2(double counterPrice1, bool groupStore) {
    const Decimal factor = groupStore ? Decimal(110, 2) : Decimal(105, 2);
    // 10.30 × 1.05 is 1030 × 105 = 108150 units at scale 4, or 10.815, and is rounded to 10.82.
    return (Decimal::fromField(counterPrice1, 2) * factor).rounded(2).toDouble();
}

void DeriveTermPrices(CalculationSheet& sheet, const StandardPriceTable& table) {
    const bool snapping = StandardPricesOn(sheet);
    auto S = [&](double x, double p) { return StandardPrice(table, snapping, x, p); };
    auto V = [&](Field f) { return sheet.value(f); };
    auto set = [&](Field f, double v) { sheet.setValue(f, v); };
    // A price times a factor, exactly: 12,50 × 1,03 is 12,875, which a snap that finds no point
    // leaves to be written as 12,88.
    auto times = [](double price, double factor) {
        return (Decimal::fromDouble(price) * Decimal::fromDouble(factor)).toDouble();
    };

    const ProductInfo& product = sheet.state().productInfo;
    const bool specialLine =
        product.IsTyre || product.IsInnerTube || product.IsGreaseOrOil || product.IsBicycleOrKit;
    const int c = sheet.productCode();

    // 1.
    const double b = S(V(VlCalculado1), 0);
    // 2.
    if (inPromotion60000(c)) {
        for (Field f :
             {VlCalculado1, VlCalculado2, VlCalculado3, VlCalculado4, VlBalcao5, VlBalcao6})
            set(f, b);
        // Leaving here also skips the group-store step, so both counter prices stay equal to b in
        // this code range.
        return;
    }
    // 3. Codes below 1 000 000 leave the four prices as they are. The 90-day price comes from
    // the 30-day price, with the 30/60-day price as its floor.
    if (const TermRatios* r = termRatios(c, specialLine)) {
        set(VlCalculado1, b);
        set(VlCalculado2, S(V(VlCalculado1) / r->r2, b));
        set(VlCalculado3, S(V(VlCalculado2) / r->r3, V(VlCalculado2)));
        set(VlCalculado4, S(V(VlCalculado2) / r->r4, V(VlCalculado3)));
    }
    // 4.
    set(VlBalcao5, S(times(V(VlCalculado4), 1.03), V(VlCalculado4)));
    set(VlBalcao6, S(times(V(VlCalculado4), 1.08), V(VlBalcao5)));
    // 5.
    if (product.IsGroupStore) {
        // Replaces the counter prices of step 4. The multiplier goes by the snapped cash price b,
        // which for codes below 1 000 000 was not written back to VlCalculado1.
        const double m = CounterMultiplier(b);
        // The special line bases its second counter price on VlCalculado4, the general line on the
        // VlBalcao5 just written. On the general line b = 20 gives 22.60 and then 25.538, before
        // snapping.
        if (specialLine) {
            set(VlBalcao5, S(times(b, m), V(VlCalculado4)));
            set(VlBalcao6, S(times(V(VlCalculado4), 1.13), V(VlBalcao5)));
        } else {
            set(VlBalcao5, S(times(b, m), 0));
            set(VlBalcao6, S(times(V(VlBalcao5), 1.13), V(VlBalcao5)));
        }
    }
}

bool CheckMinimumPrices(const CalculationSheet& sheet, const std::string& table, double price1,
                        double price2, double price3, double price4) {
    const LoadedProduct& loaded = sheet.state().loaded;
    const double m1 = loaded.Preco_Minimo;
    double m2 = loaded.Preco_Minimo2;
    if (m1 == 0 && m2 == 0)
        return true;
    // Needed so that prices 2 to 4 are still held to a minimum when only Preco_Minimo is set.
    if (m2 == 0)
        m2 = m1;
    const std::array<std::pair<double, double>, 4> checks{{
        {price1, m1},
        {price2, m2},
        {price3, m2},
        {price4, m2},
    }};
    // Stops at the first price below its minimum, so one call shows at most one message. A price
    // equal to its minimum passes.
    for (std::size_t i = 0; i < checks.size(); ++i) {
        const auto [price, minimum] = checks[i];
        if (price < minimum) {
            sheet.form().application().dialogs().information(
                "O preço " + std::to_string(i + 1) + " da tabela " + table +
                " não pode ser menor que o preço mínimo: " + formatNumber(price, 2, true) + " < " +
                formatNumber(minimum, 2, true));
            return false;
        }
    }
    return true;
}

}  // namespace pravec::pricing
