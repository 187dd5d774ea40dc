/*
 * Puts two buttons under the one named btGravar and runs what they start. Both handlers look at
 * the window state first, gather their rows in full, build the window as a local object, hand it
 * to an optional hook and then show it modally. The click handlers capture this, so the object has
 * to outlive the buttons' use, and the form must already hold btGravar when the constructor runs.
 */
#include "history/history_commands.h"

namespace pravec::history {

HistoryCommands::HistoryCommands(toolkit::Application& app, data::Database& database,
                                 pricing::WindowState& state, View view,
                                 StoreComparison& comparison)
    : app_(app), database_(database), state_(state), view_(view), comparison_(comparison) {
    // Below "Gravar (F5)" and "Repetir (F6)".
    const toolkit::Control& gravar = view_.form.control("btGravar");
    // With btGravar at top 40 and 28 high, both buttons start at 40 + 28 + 6 = 74.
    const int top = gravar.top() + gravar.height() + 6;
    auto button = [&](const char* name, const char* caption, int left, int width) {
        toolkit::Control& b = view_.form.add(name, toolkit::ControlKind::Button);
        b.setCaption(caption);
        b.setGeometry({left, top, width, gravar.height()});
        b.setColor(gravar.color());
        return &b;
    };
    button("btHistorico", "Histórico (F8)", gravar.left(), gravar.width())->onClick =
        [this](toolkit::Control&) { btHistoricoClick(); };
    button("btLojas", "Comparar Lojas (F9)", gravar.left() + gravar.width() + 5, 150)->onClick =
        [this](toolkit::Control&) { btLojasClick(); };
}

std::string HistoryCommands::productHeader() const {
    return std::to_string(view_.sheet.productCode()) + " " + view_.sheet.productLabel() + " - " +
           view_.sheet.storeCode();
}

void HistoryCommands::btHistoricoClick() {
    if (!state_.ProductOnSheet) {
        app_.dialogs().information("Carregue um produto para ver o seu histórico.");
        return;
    }
    HistoryWindow window(app_, productHeader(),
                         ReadPriceHistory(database_, view_.sheet.productCode()));
    if (HistoryShown)
        HistoryShown(window);
    app_.dialogs().showModal(window.form());
}

void HistoryCommands::btLojasClick() {
    // No question comes up when nothing was changed or no product is loaded; the comparison then
    // starts at once.
    if (state_.ProductOnSheet && state_.SheetChanged &&
        !app_.dialogs().confirm("O cálculo na tela não foi gravado: a comparação carrega o "
                                "produto de novo. Comparar as lojas assim mesmo?")) {
        return;
    }
    // Taken before the comparison, so it names the product as it stood on the sheet.
    const std::string header =
        std::to_string(view_.sheet.productCode()) + " " + view_.sheet.productLabel();
    std::vector<StoreFigures> stores = comparison_.CompararLojas();
    if (stores.empty())
        return;
    StoresWindow window(app_, header, std::move(stores));
    if (StoresShown)
        StoresShown(window);
    app_.dialogs().showModal(window.form());
}

}  // namespace pravec::history
