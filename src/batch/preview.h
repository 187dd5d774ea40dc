#pragma once
// The preview of a batch run ("Simular"): what each row of the list would end with, were it run
// with "Executar" now. The run itself computes it (BatchRunner::Simular, the same loads, sheet,
// save and writers), on one transaction that is rolled back at the end, so nothing of it stays in
// any database; each row is taken back as it ends, so the preview holds no row past its own. The
// result view shows per row the prices before and after, the exit cost, the margin and how the row
// would end, with the reason of a "NÃO"; rows whose margin would fall below zero or whose price
// would drop by more than the clerk's threshold are highlighted.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/changed_prices.h"
#include "toolkit/application.h"
#include "toolkit/form.h"
#include "toolkit/grid.h"

namespace pravec::batch {

// Why a row would end "NÃO" (None: it would end "SIM").
enum class PreviewReason {
    None,
    OtherStore,      // the row is another store's than the list's
    BelowMinimum,    // the import marked it below the product's minimum prices
    NoNewPrice,      // no new price to write (or, with prices kept, one that stays 0)
    NegativeMargin,  // the margin would not be positive (and negative margins are not allowed)
    SaveRefused,     // the save refused the code or the user
    ChangedByOther,  // another clerk or batch changed the family after the row loaded it
    NothingWritten,  // without prices: no flag or purchase flag to write
    // The user's rights refuse the row (saving/rights.h): nothing of it is written.
    Table50000,                 // a 50 000 code without that right
    RestrictedPromotion,        // a family of a restricted promotion without that right
    NegativeMarginWithoutRight  // a margin not above 0 without that right
};
// The reason as the result view says it ("lucro negativo", ...); empty for None.
std::string_view ReasonText(PreviewReason reason);

using SixPrices = std::array<double, 6>;

struct PreviewRow {
    int codigo = 0;
    std::string produto;
    std::string calculado;  // "SIM" or "NÃO", as the run would end the row
    PreviewReason reason = PreviewReason::None;
    // The product row's six prices (cash to counter II) before the row, and those it would
    // write (none when it would end "NÃO" or the store has no such product).
    std::optional<SixPrices> oldPrices;
    std::optional<SixPrices> newPrices;
    // The exit cost and margin the sheet computed (calculate mode); the product row's exit cost
    // after the row otherwise, and no margin.
    std::optional<double> custoSaida;
    std::optional<double> lucro;
};

// The largest fall, in percent of the old price, among the six prices (0 when none falls or
// the prices are not known).
double LargestDrop(const PreviewRow& row);
// A row to look at: its margin would be negative, or one of its prices would fall by more than
// `maxDropPercent`.
bool Highlighted(const PreviewRow& row, double maxDropPercent);

// The rows whose product row is known before and after, as the list of changed prices takes
// them (batch/changed_prices.h): the prices before the row and those it would write.
std::vector<PriceChange> PreviewChanges(const std::vector<PreviewRow>& rows);

// The result view ("Simulação do Cálculo em Lote"): the rows in a grid, the highlighted ones
// shaded, the counts below, "Lista de alterações" (the prices the run would change, saved in the
// list folder as after a run) and "Fechar".
class PreviewView {
  public:
    PreviewView(toolkit::Application& app, std::vector<PreviewRow> rows, double maxDropPercent);
    ~PreviewView();
    PreviewView(const PreviewView&) = delete;
    PreviewView& operator=(const PreviewView&) = delete;

    toolkit::Form& form() const { return *form_; }
    toolkit::Grid& grid() const;
    const std::vector<PreviewRow>& rows() const { return rows_; }

  private:
    class Source;
    std::vector<PreviewRow> rows_;
    double maxDropPercent_;
    std::unique_ptr<toolkit::Form> form_;
    std::unique_ptr<Source> source_;
    toolkit::Control* grid_ = nullptr;
};

}  // namespace pravec::batch
