/*
 * Collects one product's prices, exit cost, margin, stock and last calculation at every store by
 * driving the window's own controls. CompararLojas notes the product and store on the sheet, has
 * figuresAt work through the store list, then chooses and loads the first pair again. Each visit
 * chooses the store, queries its database, loads the product and reads the sheet. The sheet, the
 * connection and the window state are shared with the clerk's work, so the visits must run one
 * after another.
 */
#include "history/store_comparison.h"

#include <algorithm>
#include <memory>

#include "data/stores.h"
#include "toolkit/scripted_dialogs.h"

namespace pravec::history {

namespace {

using pricing::Field;

// In the order of StoreFigures::prices, which figuresAt fills by the same index: entry 0 is the
// cash price, entry 5 counter II.
constexpr Field kCurrentPrices[] = {Field::vlAtual1, Field::vlAtual2, Field::vlAtual3,
                                    Field::vlAtual4, Field::VlAtual5, Field::VlAtual6};

// The first error box among the dialogs shown, or "".
std::string firstError(const toolkit::ScriptedDialogs& dialogs) {
    for (const toolkit::ShownDialog& d : dialogs.shown()) {
        if (d.kind == toolkit::DialogKind::Message && d.type == toolkit::MessageType::Error)
            return d.text;
    }
    return {};
}

// While it lives, the dialogs of the application are answered by their default buttons and kept
// instead of shown.
class QuietDialogs {
  public:
    // The clerk's dialogs are taken before the body replaces them; the destructor needs them to
    // put back.
    explicit QuietDialogs(toolkit::Application& app) : app_(app), clerks_(app.sharedDialogs()) {
        app_.setDialogs(quiet_);
    }
    ~QuietDialogs() { app_.setDialogs(clerks_); }
    QuietDialogs(const QuietDialogs&) = delete;
    QuietDialogs& operator=(const QuietDialogs&) = delete;
    const toolkit::ScriptedDialogs& kept() const { return *quiet_; }

  private:
    toolkit::Application& app_;
    std::shared_ptr<toolkit::Dialogs> clerks_;
    std::shared_ptr<toolkit::ScriptedDialogs> quiet_ = std::make_shared<toolkit::ScriptedDialogs>();
};

}  // namespace

StoreComparison::StoreComparison(toolkit::Application& app, data::Database& database,
                                 pricing::WindowState& state, View view,
                                 toolkit::StatusLine& status)
    : app_(app), database_(database), state_(state), view_(view), status_(status) {}

bool StoreComparison::chooseStore(const std::string& store) {
    const auto& items = view_.eLojas.items();
    const auto it = std::find(items.begin(), items.end(), store);
    if (it == items.end())
        return false;
    view_.eCodigo.setFocus();
    view_.eLojas.setItemIndex(static_cast<int>(it - items.begin()));
    // The click handler is called directly and moves the connection; what it throws reaches the
    // caller.
    if (view_.eLojas.onClick)
        view_.eLojas.onClick(view_.eLojas);
    return view_.sheet.storeCode() == store;
}

void StoreComparison::loadCode(int code) {
    view_.eCodigo.setFocus();
    view_.eCodigo.setText(std::to_string(code));
    view_.eData.setFocus();
}

StoreFigures StoreComparison::figuresAt(const std::string& store, int code) {
    StoreFigures f;
    f.store = store;
    // Outside the try, so every way out, an early return or a caught exception, gives the clerk's
    // dialogs back.
    const QuietDialogs dialogs(app_);
    try {
        if (!chooseStore(store))
            return f.error = "A loja não pôde ser escolhida.", f;
        data::Query& q = database_.read(kStockAndLastCalculationSql);
        q.param("Codigo").setInt(code);
        q.open();
        if (q.eof())
            return f.error = "Código não encontrado nesta loja.", f;
        f.stock = q.field("Estoque_Atual").asInt();
        f.lastUser = q.field("usuario").asString();
        // A product with no calculation here gives null, and lastCalculation stays empty.
        if (const data::Value& when = q.field("data_hora"); !when.isNull())
            f.lastCalculation = when.asDateTime();
        q.close();
        loadCode(code);
        // An error box shown during the load comes first as the reason; the general text below
        // serves only when there was none.
        f.error = firstError(dialogs.kept());
        if (f.ok() && !state_.ProductOnSheet)
            f.error = "O produto não carregou nesta loja.";
        // Prices, cost and margin stay zero here, but the stock and last user already read are
        // kept.
        if (!f.ok())
            return f;
        for (std::size_t i = 0; i < f.prices.size(); ++i)
            f.prices[i] = view_.sheet.value(kCurrentPrices[i]);
        f.exitCost = view_.sheet.value(Field::eCusto);
        f.margin = view_.sheet.value(Field::eLucro);
    } catch (const std::exception& e) {
        // The failure becomes this store's line, and the loop goes on to the next.
        f.error = e.what();
    }
    return f;
}

std::vector<StoreFigures> StoreComparison::CompararLojas() {
    if (!state_.ProductOnSheet) {
        app_.dialogs().information("Carregue um produto para comparar as lojas.");
        return {};
    }
    // Both are read before the loop, which changes the sheet's store.
    const int code = view_.sheet.productCode();
    const std::string home = view_.sheet.storeCode();
    std::vector<StoreFigures> out;
    for (const data::StoreEntry& s : data::kStores) {
        status_.ShowStatus("Comparando lojas: " + std::string(s.code) + " (" +
                           std::to_string(out.size() + 1) + " de " +
                           std::to_string(data::kStores.size()) + ")");
        out.push_back(figuresAt(std::string(s.code), code));
    }
    // The clerk's store and product again; the clerk saw their dialogs at the first load.
    {
        const QuietDialogs dialogs(app_);
        if (chooseStore(home))
            loadCode(code);
    }
    status_.HideStatus();
    return out;
}

}  // namespace pravec::history
