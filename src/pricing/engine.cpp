// RecalculateSheet: the store dispatch and the steps that every pipeline shares. The steps that
// differ by store are in store_rules.cpp.

#include "pricing/engine.h"

#include <array>
#include <string>

#include "platform/error.h"
#include "pricing/derived_prices.h"
#include "pricing/pipeline.h"
#include "toolkit/application.h"

namespace pravec::pricing {

namespace pipeline {

Run::Run(CalculationSheet& s, std::string storeCode)
    : sheet(s),
      store(std::move(storeCode)),
      product(s.state().productInfo),
      loaded(s.state().loaded),
      usedBike(s.state().IsUsedBike),
      label(s.productLabel()),
      code(s.productCode()),
      price(get(Field::VlCalculado1)) {}

Decimal Run::get(Field f) const {
    return Decimal::fromField(sheet.value(f), fieldInfo(f).decimals);
}

void Run::set(Field f, const Decimal& value) {
    sheet.setValue(f, value.rounded(fieldInfo(f).decimals).toDouble());
}

}  // namespace pipeline

namespace {

using enum Field;
using pipeline::Run;

// Steps 1, 2 and 5 end their rate logic with this: a rate the user changed wins over every rule
// of the step until the user leaves the field again without a change.
void applyTypedRate(Run& r, Field f, const TypedRate& typed) {
    if (typed.typed())
        r.set(f, typed.ValueOnExit);
}

const TypedRateMemory& typedRates(const Run& r) {
    return r.sheet.state().typedRates;
}

// 1. Entry IPI.
void entryIpi(Run& r) {
    r.unlock(eIPI_Entrada);
    r.set(vIPI_Entrada, 0.0);
    const bool lubricantStore = r.storeIs("LUNDRÁ") || r.storeIs("FERNOG") || r.storeIs("SOLMI");
    if (r.usedBike || (r.product.IsGreaseOrOil && lubricantStore)) {
        r.lock(eIPI_Entrada);
        r.set(eIPI_Entrada, 0.0);
    }
    applyTypedRate(r, eIPI_Entrada, typedRates(r).IPI_Entrada);
    if (r.rate(eIPI_Entrada) > 0)
        r.set(vIPI_Entrada, r.percentOf(eIPI_Entrada, r.get(eNF)));
}

// 2. Tax substitution.
void substitution(Run& r) {
    if (r.usedBike)
        r.set(eSubstituicao, 0.0);
    if (r.storeIs("ZM-DORVA") && r.labelContains("BICICLETA") && !r.product.IsElectricBike)
        r.set(eSubstituicao, 0.0);
    applyTypedRate(r, eSubstituicao, typedRates(r).Substituicao);
    if (r.rate(eSubstituicao) > 0) {
        r.set(vSubstituicao, r.percentOf(eSubstituicao, r.get(eNF)));
    } else {
        r.set(vSubstituicao, 0.0);
    }
}

// 3. Entry PIS and Cofins, on the invoice with its IPI and substitution.
void entryPisCofins(Run& r) {
    r.set(vPIS_Entrada, 0.0);
    r.set(vCofins_Entrada, 0.0);
    if (r.usedBike) {
        r.set(ePIS_Entrada, 0.0);
        r.set(eCofins_Entrada, 0.0);
    }
    const Decimal base = r.get(eNF) + r.get(vIPI_Entrada) + r.get(vSubstituicao);
    if (r.rate(ePIS_Entrada) > 0)
        r.set(vPIS_Entrada, r.percentOf(ePIS_Entrada, base));
    if (r.rate(eCofins_Entrada) > 0)
        r.set(vCofins_Entrada, r.percentOf(eCofins_Entrada, base));
}

// 4. Freight, the only entry amount on the order value instead of the invoice value.
void freight(Run& r) {
    if (r.usedBike)
        r.set(eFrete, 0.0);
    // An amount beyond the range of the calculation leaves the freight at 0; the run goes on.
    try {
        r.set(vFrete,
              r.percentOf(eFrete, r.get(ePedido) + r.get(vSubstituicao) + r.get(vIPI_Entrada)));
    } catch (const Error&) {
        r.set(vFrete, 0.0);
    }
}

// 5. Entry ICMS, the credit on the invoice with its IPI.
void entryIcms(Run& r) {
    r.set(vICMS_Entrada, 0.0);
    if (r.storeIs("VORTA") && !r.filo("M") && !r.product.IsGreaseOrOil && r.rate(eICMS_Entrada) > 0)
        r.set(eICMS_Entrada, 3.5);
    if (r.storeIs("FERNOG") && r.product.IsGreaseOrOil)
        r.set(eICMS_Entrada, 0.0);
    if (r.usedBike || r.get(eSubstituicao).sign() != 0)
        r.set(eICMS_Entrada, 0.0);
    applyTypedRate(r, eICMS_Entrada, typedRates(r).ICMS_Entrada);
    if (r.rate(eICMS_Entrada) > 0)
        r.set(vICMS_Entrada, r.percentOf(eICMS_Entrada, r.get(eNF) + r.get(vIPI_Entrada)));
}

// 7. CAT: the share of the exit tax amounts that is due. The value loaded with the product is
// always replaced.
void cat(Run& r) {
    r.lock(eCAT);
    r.set(eCAT, r.storeIs("SOLMI") ? 50.0 : 100.0);
}

// 8. Exit IPI: only SOLMI's imported products, half the product's IPI rate net of the entry IPI.
void exitIpi(Run& r) {
    r.lock(eIPI_Saida);
    r.set(eIPI_Saida, 0.0);
    r.set(vIPI_Saida, 0.0);
    if (!(r.storeIs("SOLMI") && r.product.Origin == 1))
        return;
    const Decimal half = Decimal::fromDouble(r.loaded.Ipi_Saida).half();
    r.set(eIPI_Saida, half);
    if (half.sign() > 0) {
        // With the rate unrounded, as loaded.
        r.set(vIPI_Saida, half.percent() * r.price);
        r.set(vIPI_Saida, r.get(vIPI_Saida) - r.get(vIPI_Entrada));
    }
}

// 13. Expenses by price table and product line.
struct ExpenseRow {
    int first, last;  // both inclusive
    double line;      // tyres, oil, bicycles
    double general;
};

constexpr std::array<ExpenseRow, 6> kExpenseRates{{
    {1'000'000, 4'999'998, 15, 17},
    {5'000'000, 5'999'998, 10, 13},
    {6'000'000, 6'999'998, 12, 14},
    {7'000'000, 7'999'998, 13, 15},
    {8'000'000, 8'999'998, 13, 15},
    {9'000'000, 9'999'998, 15, 17},
}};

struct InnerTubeRow {
    int first, last;  // both inclusive
    double rate;
};

constexpr std::array<InnerTubeRow, 6> kInnerTubeExpenseRates{{
    {1'000'000, 4'999'999, 15},
    {5'000'000, 5'999'999, 10},
    {6'000'000, 6'999'999, 12},
    {7'000'000, 7'999'999, 13},
    {8'000'000, 8'999'999, 13},
    {9'000'000, 9'999'998, 14},
}};

void expenses(Run& r) {
    r.lock(eDespesas);
    r.set(vDespesas, 0.0);
    const bool line =
        r.product.IsTyre || r.label.starts_with("OLEO") || r.label.starts_with("BICICLETA");
    // A code that no row covers (4 999 999 of a product that is no inner tube) keeps the rate on
    // the sheet, which the product load took from the product record.
    for (const ExpenseRow& row : kExpenseRates) {
        if (r.code >= row.first && r.code <= row.last)
            r.set(eDespesas, line ? row.line : row.general);
    }
    if (r.usedBike && r.code >= 1'000'000 && r.code <= 4'999'998)
        r.set(eDespesas, 10.0);
    if (r.product.IsInnerTube) {
        for (const InnerTubeRow& row : kInnerTubeExpenseRates) {
            if (r.code >= row.first && r.code <= row.last)
                r.set(eDespesas, row.rate);
        }
    }
    if (r.rate(eDespesas) > 0)
        r.set(vDespesas, r.percentOf(eDespesas, r.price));
}

// 15. Credit-card rate: shown only; it never enters the cost.
void cardRate(Run& r) {
    r.set(eCartaoCredito, 0.0);
    r.set(vCartaoCredito, 0.0);
    if (r.product.IsGroupStore || r.storeIs("SOLMI") || r.storeIs("KARVEL"))
        r.set(eCartaoCredito, 3.0);
}

// 16. CAT reduction of the positive exit amounts. The exit ICMS is not reduced here (SOLMI applies
// the CAT inside its ICMS).
void catReduction(Run& r) {
    const Decimal catRate = r.get(eCAT);
    if (catRate >= Decimal(100, 0))
        return;
    const Decimal f = catRate.percent();
    for (Field amount : {vIPI_Saida, vPIS_Saida, vCofins_Saida, vCSLL, vIRPJ, vPrevidencia}) {
        const Decimal v = r.get(amount);
        if (v.sign() > 0)
            r.set(amount, v * f);
    }
}

// 17. Exit cost.
void exitCost(Run& r) {
    r.lock(eCusto);
    r.set(eCusto, r.get(eValorFabrica) + r.get(vDespesas) + r.get(vPrevidencia) + r.get(vIRPJ) +
                      r.get(vCSLL) + r.get(vIPI_Saida) + r.get(vICMS_Saida) + r.get(vPIS_Saida) +
                      r.get(vCofins_Saida));
}

// 18. Branch value: the factory value and half the exit taxes; expenses stay out.
void branchValue(Run& r) {
    r.lock(eFilial);
    Decimal icms = r.get(vICMS_Saida);
    if (r.storeIs("FERNOG") && r.filo("M") && r.product.Origin == 1)
        icms = Decimal();
    r.set(eFilial,
          r.get(eValorFabrica) + (r.get(vIPI_Saida) + r.get(vPIS_Saida) + r.get(vCofins_Saida) +
                                  icms + r.get(vPrevidencia) + r.get(vCSLL) + r.get(vIRPJ))
                                     .half());
}

// 19. Margin on the cash price: 100 − eCusto × 100 / VlCalculado1 in hundredths, a half going to
// the even neighbour. Both fields hold cents, so the quotient is taken exactly: for a cost of
// 90,00 on a price of 100,00 the margin is 10,00, not a binary 9,99999….
// A cash price of 0 leaves the margin undefined: the field shows a blank (which reads as 0) in
// black, never "inf" or "NaN".
void margin(Run& r) {
    r.lock(eLucro);
    toolkit::Control& field = r.sheet.control(eLucro);
    const Decimal cost = r.get(eCusto);
    if (r.price.sign() == 0) {
        r.sheet.setUndefined(eLucro);
        field.setFontColor(toolkit::kBlack);
        return;
    }
    // Both values have two decimals: margin × 100 = 10000 × (price − cost) / price.
    const std::int64_t hundredths =
        roundHalfEven((r.price - cost).units() * 10000, r.price.units());
    r.set(eLucro, Decimal(hundredths, 2));
    field.setFontColor(hundredths < 0   ? toolkit::kRed
                       : hundredths > 0 ? toolkit::kBlue
                                        : toolkit::kBlack);
}

void runPipeline(Run& r, const pipeline::StoreRules& rules) {
    entryIpi(r);              // 1
    substitution(r);          // 2
    entryPisCofins(r);        // 3
    freight(r);               // 4
    entryIcms(r);             // 5
    rules.factoryValue(r);    // 6
    cat(r);                   // 7
    exitIpi(r);               // 8
    rules.exitIcms(r);        // 9
    rules.exitPisCofins(r);   // 10
    rules.irpj(r);            // 11
    rules.csll(r);            // 12
    expenses(r);              // 13
    rules.socialSecurity(r);  // 14
    cardRate(r);              // 15
    catReduction(r);          // 16
    exitCost(r);              // 17
    branchValue(r);           // 18
    margin(r);                // 19
}

}  // namespace

void RecalculateSheet(CalculationSheet& sheet) {
    if (sheet.productCode() <= 0)
        return;
    std::string store = sheet.storeCode();
    const pipeline::StoreRules* rules = pipeline::rulesFor(store);
    if (rules == nullptr) {
        sheet.form().application().dialogs().information(
            "Não foi definido cálculos para essa loja.... \rFavor entrar em contato com TI");
        return;
    }
    Run run(sheet, std::move(store));
    runPipeline(run, *rules);
}

PriceEngine::PriceEngine(CalculationSheet& sheet) : sheet_(sheet) {
    CalculationSheet::Engine& hooks = sheet_.engine();
    hooks.RecalculateSheet = [this] { RecalculateSheet(); };
    hooks.DeriveTermPrices = [this] { DeriveTermPrices(); };
    hooks.StandardPrice = [this](double value, double reference) {
        return StandardPrice(value, reference);
    };
}

PriceEngine::~PriceEngine() {
    sheet_.engine() = {};
}

void PriceEngine::RecalculateSheet() {
    pricing::RecalculateSheet(sheet_);
}

double PriceEngine::StandardPrice(double value, double reference) const {
    return pricing::StandardPrice(prices_, StandardPricesOn(sheet_), value, reference);
}

void PriceEngine::DeriveTermPrices() {
    pricing::DeriveTermPrices(sheet_, prices_);
}

}  // namespace pravec::pricing
