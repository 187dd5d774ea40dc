/*
 * Shows what a simulated batch run would do to each row, and turns the same rows into a list of
 * changed prices. The view takes the rows over, builds its form once and gives the grid a source
 * that reads them in place, so a cell's text is made when the grid asks for it. LargestDrop feeds
 * the drop column, the shading and the highlighted count, which therefore agree. The rows must
 * stay unchanged and outlive the source, and the grid must let go of the source before the view's
 * members are destroyed.
 */
#include "batch/preview.h"

#include <algorithm>

#include "platform/paths.h"
#include "pricing/sheet.h"
#include "saving/price_rows.h"
#include "saving/rights.h"

namespace pravec::batch {

namespace {

using toolkit::Alignment;
using toolkit::Control;
using toolkit::ControlKind;

// The shade of a highlighted row.
constexpr toolkit::Color kHighlight = 0xFFC8C8;

// In the order of SixPrices: the title at index 0 heads the columns "Atual1" and "Novo1", the one
// at index 5 "Atual6" and "Novo6".
const char* const kPriceTitles[6] = {"À Vista",       "30 dias",  "30/60 dias",
                                     "30/60/90 dias", "Balcão I", "Balcão II"};

// An unknown figure gives an empty cell, so it can be told from a real zero.
std::string money(const std::optional<double>& value) {
    return value ? pricing::formatNumber(*value, 2, true) : "";
}

}  // namespace

// The three refusals that come from the user's rights take their words from saving::RefusalText,
// as the run does for a refused row's Motivo, so both name a refusal alike.
std::string_view ReasonText(PreviewReason reason) {
    switch (reason) {
        case PreviewReason::None:
            return "";
        case PreviewReason::OtherStore:
            return "outra loja";
        case PreviewReason::BelowMinimum:
            return "abaixo do preço mínimo";
        case PreviewReason::NoNewPrice:
            return "sem preço novo";
        case PreviewReason::NegativeMargin:
            return "lucro negativo";
        case PreviewReason::SaveRefused:
            return "gravação recusada";
        case PreviewReason::NothingWritten:
            return "nada a gravar";
        case PreviewReason::ChangedByOther:
            return "alterado por outro usuário";
        case PreviewReason::Table50000:
            return saving::RefusalText(saving::Refusal::Table50000);
        case PreviewReason::RestrictedPromotion:
            return saving::RefusalText(saving::Refusal::RestrictedPromotion);
        case PreviewReason::NegativeMarginWithoutRight:
            return saving::RefusalText(saving::Refusal::NegativeMargin);
    }
    // Reached only by a value that is no enumerator, as the switch has a case for each of them; a
    // new reason needs its own case or its cell stays empty.
    return "";
}

// Each price is compared with its own old value and the worst fall wins: 200 to 150 is 25 %, 100
// to 90 is 10 %, so the row gives 25. Rises do not offset falls.
double LargestDrop(const PreviewRow& row) {
    if (!row.oldPrices || !row.newPrices)
        return 0;
    double drop = 0;
    for (std::size_t i = 0; i < 6; ++i) {
        const double before = (*row.oldPrices)[i];
        const double after = (*row.newPrices)[i];
        // An old price of 0 is skipped because it would be the divisor; a price that is equal or
        // higher is no drop.
        if (before > 0 && after < before)
            drop = std::max(drop, (before - after) / before * 100);
    }
    return drop;
}

bool Highlighted(const PreviewRow& row, double maxDropPercent) {
    // Both limits are strict: a margin of exactly 0 or a drop equal to the threshold does not
    // highlight the row. Without a margin the drop alone decides.
    return (row.lucro && *row.lucro < 0) || LargestDrop(row) > maxDropPercent;
}

// Old price i at "Atual i", new at "Novo i".
class PreviewView::Source : public toolkit::GridSource {
  public:
    // Keeps a reference to the rows, not a copy, so it must be given a vector that lives as long
    // as the source.
    Source(const std::vector<PreviewRow>& rows, double maxDrop) : rows_(rows), maxDrop_(maxDrop) {}
    int rowCount() const override { return static_cast<int>(rows_.size()); }
    std::string cellText(int row, const std::string& field) const override {
        const PreviewRow& r = rows_[static_cast<std::size_t>(row)];
        if (field == "Codigo")
            return std::to_string(r.codigo);
        if (field == "Produto")
            return r.produto;
        if (field == "CustoSaida")
            return money(r.custoSaida);
        if (field == "Lucro")
            return money(r.lucro);
        if (field == "Calculado")
            return r.calculado;
        if (field == "Motivo")
            return std::string(ReasonText(r.reason));
        if (field == "Queda") {
            const double drop = LargestDrop(r);
            return drop > 0 ? pricing::formatNumber(drop, 2, true) : "";
        }
        // Whatever was not matched above is taken for a price column, so a new column needs its
        // own test before this point. The last character picks the price: "Novo3" gives '3' - '1'
        // = 2, the third of the new prices.
        const bool old = field.starts_with("Atual");
        const auto& prices = old ? r.oldPrices : r.newPrices;
        const auto i = static_cast<std::size_t>(field.back() - '1');
        return prices ? pricing::formatNumber((*prices)[i], 2, true) : "";
    }
    // The grid is read-only, so there is no edit to take back into the rows.
    void storeRow(int, const Edits&) override {}
    std::optional<toolkit::Color> rowColor(int row) const override {
        if (Highlighted(rows_[static_cast<std::size_t>(row)], maxDrop_))
            return kHighlight;
        return std::nullopt;
    }

  private:
    const std::vector<PreviewRow>& rows_;
    double maxDrop_;
};

// A row that would end "NÃO" has no new prices and is left out. Equal prices are not filtered
// here: a row whose six prices stay the same is still passed on.
std::vector<PriceChange> PreviewChanges(const std::vector<PreviewRow>& rows) {
    std::vector<PriceChange> changes;
    for (const PreviewRow& r : rows) {
        if (!r.oldPrices || !r.newPrices)
            continue;
        PriceChange c;
        c.code = r.codigo;
        c.name = r.produto;
        // A code that belongs to no price table gets an empty table name.
        const saving::PriceTable* table = saving::TableOfCode(r.codigo);
        c.table = table ? std::string(table->displayName) : std::string();
        c.before = *r.oldPrices;
        c.after = *r.newPrices;
        changes.push_back(std::move(c));
    }
    return changes;
}

// Members are initialised in the order of the class, rows_ first. The source must bind to the
// member: inside the initialiser list rows_ is the lasting vector, while the parameter has already
// been moved from.
PreviewView::PreviewView(toolkit::Application& app, std::vector<PreviewRow> rows,
                         double maxDropPercent)
    : rows_(std::move(rows)),
      maxDropPercent_(maxDropPercent),
      form_(std::make_unique<toolkit::Form>(app, "FrmSimulacao")),
      source_(std::make_unique<Source>(rows_, maxDropPercent)) {
    toolkit::Form& f = *form_;
    f.setCaption("Simulação do Cálculo em Lote");
    f.setGeometry({0, 0, 1180, 644});
    grid_ = &f.add("DBGrid1", ControlKind::Grid);
    grid_->setGeometry({10, 10, 1160, 560});
    grid_->setReadOnly(true);
    toolkit::Grid& g = grid();
    g.addColumn({"Codigo", "Código", true, true, Alignment::Right, 64});
    g.addColumn({"Produto", "Produto", true, true, Alignment::Left, 190});
    g.addColumn({"Calculado", "Calculado", true, true, Alignment::Left, 66});
    g.addColumn({"Motivo", "Motivo", true, true, Alignment::Left, 150});
    g.addColumn({"Lucro", "Lucro %", true, true, Alignment::Right, 90});
    g.addColumn({"CustoSaida", "Custo Saída", true, true, Alignment::Right, 80});
    g.addColumn({"Queda", "Queda %", true, true, Alignment::Right, 62});
    // Old and new stand side by side for each price. The field names built here are the ones
    // cellText takes apart, so prefix and final digit must change in both places together.
    for (int i = 1; i <= 6; ++i) {
        const std::string n = std::to_string(i);
        g.addColumn({"Atual" + n, kPriceTitles[i - 1], true, true, Alignment::Right, 92});
        g.addColumn({"Novo" + n, std::string(kPriceTitles[i - 1]) + " novo", true, true,
                     Alignment::Right, 116});
    }
    g.setSource(source_.get());

    // Only "SIM" is counted; the caption gives the rest as "NÃO", so 10 rows with 7 "SIM" show 3.
    const auto sim = std::count_if(rows_.begin(), rows_.end(),
                                   [](const PreviewRow& r) { return r.calculado == "SIM"; });
    const auto marked = std::count_if(rows_.begin(), rows_.end(), [&](const PreviewRow& r) {
        return Highlighted(r, maxDropPercent_);
    });
    Control& counts = f.add("lblResumo", ControlKind::Label);
    counts.setGeometry({10, 584, 900, 18});
    counts.setFont({0, true, toolkit::kBlack});
    counts.setCaption("Simulação: nada foi gravado. " + std::to_string(rows_.size()) +
                      " itens: " + std::to_string(sim) + " SIM, " +
                      std::to_string(static_cast<long>(rows_.size()) - sim) + " NÃO; " +
                      std::to_string(marked) + " em destaque (lucro negativo ou queda acima de " +
                      pricing::formatNumber(maxDropPercent_, 2, true) + " %).");
    Control& alteracoes = f.add("btAlteracoes", ControlKind::Button);
    alteracoes.setGeometry({900, 578, 150, 28});
    alteracoes.setCaption("Lista de alterações");
    // The list is built at the click from all the rows, not just the highlighted ones. The handler
    // keeps this and app by reference, so both must outlive the button.
    alteracoes.onClick = [this, &app](Control&) {
        ListaDeAlteracoes(app.dialogs(), PreviewChanges(rows_),
                          platform::folder(platform::Folder::Lists));
    };
    Control& fechar = f.add("btFechar", ControlKind::Button);
    fechar.setGeometry({1062, 578, 105, 28});
    fechar.setCaption("Fechar");
    fechar.onClick = [this](Control&) { form_->close(); };
}

// Members go in reverse order, so source_ is destroyed before form_, which owns the grid. Without
// this the grid would hold a pointer to a dead source while the form is taken down.
PreviewView::~PreviewView() {
    grid().setSource(nullptr);
}

toolkit::Grid& PreviewView::grid() const {
    return grid_->grid();
}

}  // namespace pravec::batch
