#pragma once
// The price engine of the calculation sheet: the store dispatch and the pipelines that turn the
// purchase data and the cash price into every tax amount, the exit cost, the branch value and the
// margin; the standard price points; the derived term and counter prices.
//
// The engine keeps no state of its own between runs: every run starts from the sheet, the product
// record and the window state beside it (ProductInfo, IsUsedBike, the loaded CST_ICMS and exit
// IPI rate, the typed-rate memory).

#include <utility>

#include "pricing/sheet.h"
#include "pricing/standard_prices.h"

namespace pravec::pricing {

// Runs the current store's pipeline over the sheet, in nineteen steps: entry IPI, substitution,
// entry PIS and Cofins, freight, entry ICMS, factory value, CAT, exit IPI, exit ICMS, exit PIS
// and Cofins, IRPJ, CSLL, expenses, social security, card rate, CAT reduction, exit cost, branch
// value, margin. Does nothing unless eCodigo holds a positive code. A store without a pipeline
// gets the message "Não foi definido cálculos para essa loja...." and nothing is computed.
void RecalculateSheet(CalculationSheet& sheet);

// The engine of one sheet. It holds the standard price points (tbPrecosPadrao) and connects the
// sheet's engine hooks to itself while it lives; the main window owns one beside its sheet.
class PriceEngine {
  public:
    explicit PriceEngine(CalculationSheet& sheet);
    ~PriceEngine();
    PriceEngine(const PriceEngine&) = delete;
    PriceEngine& operator=(const PriceEngine&) = delete;

    // Refilled on every activation of the main window (ReadStandardPrices).
    void setStandardPrices(StandardPriceTable table) { prices_ = std::move(table); }
    const StandardPriceTable& standardPrices() const { return prices_; }

    void RecalculateSheet();
    // Snaps to the standard price points while chPrecoPadrao is checked.
    double StandardPrice(double value, double reference) const;
    // Leaving the cash price: the term and counter prices.
    void DeriveTermPrices();

  private:
    CalculationSheet& sheet_;
    StandardPriceTable prices_;
};

}  // namespace pravec::pricing
