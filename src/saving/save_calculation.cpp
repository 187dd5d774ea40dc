#include "saving/save_calculation.h"

#include <array>
#include <cmath>
#include <exception>
#include <functional>
#include <string_view>
#include <utility>

#include "platform/beep.h"
#include "pricing/decimal.h"
#include "pricing/derived_prices.h"
#include "pricing/price_data.h"
#include "pricing/utils.h"
#include "saving/price_rows.h"
#include "saving/rights.h"
#include "toolkit/application.h"

namespace pravec::saving {

namespace {

using pricing::Decimal;
using pricing::Field;
using toolkit::Control;
using Prices = std::array<double, 6>;

const char* const kCleanUp = "Delete From Tabela Where promocao in ('90000', 'NULO') ";
const char* const kCleanUpZma1 = "Delete From Tabela Where promocao in ('NULO') ";
const char* const kCleanUpSavepoint = "SAVEPOINT limpeza_tabela";
const char* const kCleanUpTakenBack = "ROLLBACK TO SAVEPOINT limpeza_tabela";

// A copy counts as present when its code text has exactly 7 characters.
bool present(const std::string& copyCode) {
    return copyCode.size() == 7;
}

// A price times a factor, exactly (12,50 × 1,03 is 12,875).
double times(double price, const Decimal& factor) {
    return (Decimal::fromDouble(price) * factor).toDouble();
}

// The divisors of the 50.000 copy's term prices and the counter II factor.
struct CopyRatios {
    double d2, d3, d4;
    Decimal m6;
};

}  // namespace

Saving::Saving(pricing::CalculationSheet& sheet, data::Database& database, Hooks hooks)
    : sheet_(sheet),
      state_(sheet.state()),
      form_(sheet.form()),
      database_(database),
      hooks_(std::move(hooks)),
      writers_(sheet, database) {
    form_.control("btGravar").onClick = [this](Control& c) { btGravarClick(c); };
}

void Saving::status(const std::string& text) {
    if (hooks_.ShowStatus)
        hooks_.ShowStatus(text);
}

void Saving::btGravarClick(Control&) {
    state_.ArquivoLote.clear();
    state_.MarcaCalculoLote = false;
    SaveCalculation();
}

void Saving::writeRow(data::Transaction& transaction, const TableWrite& row) {
    writers_.UpdateProductPrices(transaction, row);
    writers_.WriteCalculationHistory(transaction, row);
}

void Saving::upsertPromotionRow(data::Transaction& transaction, const TableWrite& row) {
    if (hooks_.UpsertPromotionRow)
        hooks_.UpsertPromotionRow(transaction, row);
}

void Saving::SaveCalculation() {
    const int code = sheet_.productCode();
    const std::string store = state_.productInfo.StoreCode;
    try {
        save();
    } catch (const data::DatabaseError& e) {
        if (e.kind() != data::DatabaseError::Kind::LockConflict)
            throw;
        throw data::DatabaseError("O produto " + std::to_string(code) + " da loja " + store +
                                      " está sendo gravado por outro usuário; tente de novo.",
                                  e.kind(), e.detail());
    }
}

void Saving::save() {
    using enum Field;
    toolkit::Application& app = form_.application();
    toolkit::Dialogs& dialogs = app.dialogs();
    const pricing::LoadedProduct& loaded = state_.loaded;
    const pricing::ProductInfo& product = state_.productInfo;
    Control& codigo = sheet_.eCodigo();
    const int code = sheet_.productCode();
    const auto V = [&](Field f) { return sheet_.value(f); };
    const auto S = [&](double x, double p) {
        return sheet_.engine().StandardPrice ? sheet_.engine().StandardPrice(x, p) : x;
    };
    // A quantity box of the promotion panel; 0 where the panel has none.
    const auto quantity = [&](const char* name) {
        const Control* box = form_.find(name);
        return box ? static_cast<int>(std::lround(pricing::numberIn(*box))) : 0;
    };

    // 1. The rights that the batch checks too (saving/rights.h).
    const std::string promotion = sheet_.control(ePromoNumerica).text();
    if (CodeRefusal(state_.rights, code) != Refusal::None) {
        dialogs.information("Usuário não tem permissão para calcular essa tabela");
        codigo.setFocus();
        return;
    }
    if (FamilyRefusal(state_.rights, promotion) != Refusal::None) {
        dialogs.information("Usuário não tem permissão para alterar os preços da promoção " +
                            promotion + " (promoção restrita).");
        codigo.setFocus();
        return;
    }
    // 2.
    const PriceTable* table = TableOfCode(code);
    const std::string_view tableName = table ? table->tableName : std::string_view();
    // 3.
    if (!form_.control("btGravar").enabled())
        return;
    double carried60 = 0;
    // 4.
    const std::pair<const std::string*, const char*> copyLabels[] = {
        {&loaded.cod50, "Label84"},  {&loaded.cod60, "Label90"},  {&loaded.cod70, "Label106"},
        {&loaded.cod80, "Label118"}, {&loaded.cod90, "Label121"},
    };
    for (auto [copy, label] : copyLabels) {
        if (!present(*copy)) {
            if (Control* c = form_.find(label))
                c->setCaption("0");
        }
    }
    // 5.
    if (code == 7'000'000 || code == 9'000'000) {
        dialogs.message(
            "Código de tabela inexistentes....\rTabelas promocionais 70000 e 90000 não existem "
            "mais",
            toolkit::MessageType::Error, toolkit::Buttons::Ok, "Erro...... ", toolkit::Button::Ok);
        codigo.setFocus();
        return;
    }

    // The copies' prices come from the normal cash price less 7 %.
    const bool normal = tableName == "NORMAL";
    const double base = (Decimal::fromDouble(V(VlCalculado1)) * Decimal(93, 2)).toDouble();
    const bool specialLine =
        product.IsTyre || product.IsInnerTube || product.IsGreaseOrOil || product.IsBicycleOrKit;
    const CopyRatios ratios{specialLine ? 0.99 : 0.97, specialLine ? 0.985 : 0.975,
                            specialLine ? 0.98 : 0.95,
                            product.IsGroupStore ? Decimal(113, 2) : Decimal(108, 2)};
    const Prices sheetPrices{V(VlCalculado1), V(VlCalculado2), V(VlCalculado3),
                             V(VlCalculado4), V(VlBalcao5),    V(VlBalcao6)};
    // 50.000 (and 80.000): 3 % below the base; the 90-day price from the 30-day one.
    const auto copy50Prices = [&] {
        Prices p{};
        p[0] = S(times(base, Decimal(97, 2)), 0);
        p[1] = S(p[0] / ratios.d2, p[0]);
        p[2] = S(p[1] / ratios.d3, p[1]);
        p[3] = S(p[1] / ratios.d4, p[2]);
        p[4] = S(times(p[3], Decimal(103, 2)), p[3]);
        p[5] = S(times(p[3], ratios.m6), p[3]);
        return p;
    };
    // 70.000: the base, at least the carried 60.000 price, rising by 1 % a term.
    const auto copy70Prices = [&] {
        Prices p{};
        p[0] = S(base, carried60);
        p[1] = S(times(p[0], Decimal(101, 2)), p[0]);
        p[2] = S(times(p[1], Decimal(101, 2)), p[1]);
        p[3] = S(times(p[2], Decimal(101, 2)), p[2]);
        p[4] = S(times(p[3], Decimal(103, 2)), p[3]);
        p[5] = S(times(p[3], ratios.m6), p[4]);
        return p;
    };
    const auto price60 = [&] { return S(times(base, Decimal(99, 2)), 0); };

    // 6. Every check shows its own message; any failure stops the save before anything is written.
    if (!state_.CalculoEmLote && (loaded.Preco_Minimo > 0 || loaded.Preco_Minimo2 > 0)) {
        bool ok = pricing::CheckMinimumPrices(sheet_, table ? std::string(table->displayName) : "",
                                              V(VlCalculado1), V(VlCalculado2), V(VlCalculado3),
                                              V(VlCalculado4));
        if (normal && present(loaded.cod50)) {
            const Prices p = copy50Prices();
            ok = pricing::CheckMinimumPrices(sheet_, "50.000", p[0], p[1], p[2], p[3]) && ok;
        }
        if (normal && present(loaded.cod70)) {
            carried60 = price60();
            const Prices p = copy70Prices();
            ok = pricing::CheckMinimumPrices(sheet_, "70.000", p[0], p[1], p[2], p[3]) && ok;
        }
        if (!ok)
            return;
    }

    // 7, 8.
    app.setCursor(toolkit::Cursor::Busy);
    if (MarginRefusal(state_.rights, V(eLucro)) != Refusal::None) {
        dialogs.information("Usuário não tem permissão para gravar cálculo com lucro negativo.");
        app.setCursor(toolkit::Cursor::Default);
        sheet_.control(VlCalculado2).setFocus();
        return;
    }
    // A write that fails takes the whole save back with it (the transaction rolls back as the
    // error leaves); the cursor and the status line must not go on telling of a save under way.
    // The panel is looked up here, not in the destructor: a destructor that runs while an error
    // leaves must not raise.
    Control& statusPanel = form_.control("Panel1");
    struct OnError {
        std::function<void()> restore;
        int pending = std::uncaught_exceptions();
        ~OnError() {
            if (std::uncaught_exceptions() > pending)
                restore();
        }
    } onError{[&] {
        app.setCursor(toolkit::Cursor::Default);
        statusPanel.hide();
    }};

    // 9.
    status("Aguarde.... Gravando Produtos na loja " + product.StoreCode);
    data::Transaction transaction(database_.AIBZEPH);
    transaction.start();
    // Nothing is written over a change made since the load; the rows stay locked to the commit.
    familyChanged_ = false;
    const bool checked = family_ && familyCode_ == code;
    if (checked) {
        const FamilyState now =
            ReadFamilyState(database_.AIBZEPH, transaction, code, familyReference_, true);
        if (now != *family_) {
            const FamilyChange change =
                now.newestEntry != family_->newestEntry
                    ? ReadFamilyChange(database_.AIBZEPH, transaction, now.newestEntry)
                    : FamilyChange{};
            transaction.rollback();
            familyChanged_ = true;
            app.setCursor(toolkit::Cursor::Default);
            form_.control("Panel1").hide();
            if (!state_.CalculoEmLote &&
                dialogs.message(ChangedQuestion(code, change), toolkit::MessageType::Confirmation,
                                toolkit::Buttons::YesNo, "Confirmação",
                                toolkit::Button::Yes) == toolkit::Button::Yes) {
                reload(code);
            }
            return;
        }
    }

    // 10. lblCodigo shows the normal product's code: the CAT of the whole family.
    if (V(eCAT) != loaded.Cat) {
        ++statements_;
        pricing::StoreCatPercent(
            database_, transaction,
            pricing::positiveCode(pricing::TrimBlanks(form_.control("lblCodigo").caption())),
            V(eCAT));
    }

    // 11. NORMAL.
    if (normal) {
        const int q = static_cast<int>(std::lround(V(eQuantMaxima)));
        writeRow(transaction, {code, "NORMAL", {q, q, q, q}, sheetPrices, V(eCusto)});
    }
    // 12. 50.000, then 80.000 with the same prices (and the 70.000 expense rate in its exit
    // cost); the 80.000 row is written only when the copy is there (code 0 writes nothing).
    if ((normal && present(loaded.cod50)) || tableName == "50000") {
        TableWrite row{
            pricing::positiveCode(loaded.cod50),
            "50000",
            {quantity("eQde501"), quantity("eQde502"), quantity("eQde503"), quantity("eQde503")},
            sheetPrices,
            V(eCusto)};
        if (normal) {
            row.prices = copy50Prices();
            row.exitCost = TableExitCost(sheet_, "50000", row.prices[0]);
        }
        writeRow(transaction, row);
        if (state_.PrecosGravadosLote)
            upsertPromotionRow(transaction, row);
        const int q80 = quantity("eQde80");
        writeRow(transaction, {pricing::positiveCode(loaded.cod80),
                               "80000",
                               {q80, q80, q80, q80},
                               row.prices,
                               TableExitCost(sheet_, "70000", row.prices[0])});
    }
    // 13. 60.000: one price for all six, which the 70.000 cash price may not fall below.
    if ((normal && present(loaded.cod60)) || tableName == "60000") {
        const int q = quantity("eQde60");
        TableWrite row{
            pricing::positiveCode(loaded.cod60), "60000", {q, q, q, q}, sheetPrices, V(eCusto)};
        if (normal) {
            const double v = price60();
            row.prices = {v, v, v, v, v, v};
            row.exitCost = TableExitCost(sheet_, "60000", v);
            carried60 = v;
        }
        writeRow(transaction, row);
    }
    // 14. 70.000.
    if ((normal && present(loaded.cod70)) || tableName == "70000") {
        TableWrite row{
            pricing::positiveCode(loaded.cod70),
            "70000",
            {quantity("eQde701"), quantity("eQde702"), quantity("eQde703"), quantity("eQde704")},
            sheetPrices,
            V(eCusto)};
        if (normal) {
            row.prices = copy70Prices();
            row.exitCost = TableExitCost(sheet_, "70000", row.prices[0]);
        }
        writeRow(transaction, row);
        if (state_.PrecosGravadosLote || form_.control("eAutomatico").text() == "SIM")
            upsertPromotionRow(transaction, row);
    }
    // 15. 90.000: the sheet's prices snapped, each at least the one before.
    if ((normal && present(loaded.cod90)) || tableName == "90000") {
        TableWrite row{
            pricing::positiveCode(loaded.cod90), "90000", {1, 1, 1, 1}, sheetPrices, V(eCusto)};
        if (normal) {
            Prices& p = row.prices;
            p[0] = S(V(VlCalculado1), 0);
            p[1] = S(V(VlCalculado2), p[0]);
            p[2] = S(V(VlCalculado3), p[1]);
            p[3] = S(V(VlCalculado4), p[2]);
            p[4] = S(V(VlBalcao5), p[3]);
            p[5] = S(V(VlBalcao6), p[4]);
            row.exitCost = TableExitCost(sheet_, "90000", p[0]);
        }
        writeRow(transaction, row);
    }

    // 16. For every product of the store, not only this one.
    status("Retirando as tabelas 90000 das Promoções");
    {
        data::Query cleanUp(database_.AIBZEPH, transaction);
        ++statements_;
        // A preview takes its clean-up back at once: the rows it touches are every promotion row
        // of the store, which the preview's transaction would hold to its end, stopping every
        // other clerk's save there.
        const bool previewing = database_.AIBZEPH.previewing();
        if (previewing) {
            cleanUp.setSql(kCleanUpSavepoint);
            cleanUp.execSql();
        }
        cleanUp.setSql(sheet_.storeCode() == "ZMA-1" ? kCleanUpZma1 : kCleanUp);
        cleanUp.execSql();
        if (previewing) {
            cleanUp.setSql(kCleanUpTakenBack);
            cleanUp.execSql();
        }
    }
    transaction.commit();
    // The sheet is loaded again before its next save.
    family_.reset();
    ++saves_;
    if (hooks_.Saved)
        hooks_.Saved();

    // 17.
    if (product.StoreCode == "FERNOG" && !state_.OutOfStateDone && OutOfStateStep())
        return;

    // 18.
    if (!state_.CalculoEmLote)
        platform::beep();
    app.setCursor(toolkit::Cursor::Default);
    status("Final de Gravação");
    form_.control("Panel1").hide();
    codigo.setFocus();
}

void Saving::RememberFamily() {
    family_.reset();
    familyCode_ = sheet_.productCode();
    const int reference = state_.loaded.Codigo_Referencia;
    familyReference_ = reference > 0 ? reference : familyCode_;
    database_.beginReads();
    family_ = ReadFamilyState(database_.AIBZEPH, database_.readTransaction, familyCode_,
                              familyReference_, false);
}

void Saving::reload(int code) {
    // As the clerk does it: entering the code clears the sheet, entering the date loads.
    Control& codigo = sheet_.eCodigo();
    codigo.setText(std::to_string(code));
    if (!codigo.focused())
        codigo.setFocus();
    else if (codigo.onEnter)
        codigo.onEnter(codigo);
    sheet_.eData().setFocus();
}

bool Saving::OutOfStateStep() {
    using enum Field;
    const pricing::LoadedProduct& loaded = state_.loaded;
    state_.OutOfStateDone = true;
    if (loaded.CST_ICMS != "60" || (loaded.CST_PIS != "04" && loaded.CST_PIS != "01"))
        return false;
    // Without a 50.000 copy there is nothing to switch to: the save ends as any other.
    const int copy = pricing::positiveCode(loaded.cod50);
    if (copy == 0)
        return false;
    status("Valores para fora do Estado (UF)");
    // Entering the code clears the sheet, entering the date loads the copy.
    Control& codigo = sheet_.eCodigo();
    codigo.setText(std::to_string(copy));
    codigo.setFocus();
    sheet_.eData().setFocus();
    Control& cash = sheet_.control(VlCalculado1);
    cash.setFocus();
    state_.typedRates.ICMS_Saida_ValueOnExit = 0;
    sheet_.setValue(eICMS_Saida, 0);
    constexpr std::pair<Field, Field> kOutOfState[] = {{VlCalculado1, vlrFora1},
                                                       {VlCalculado2, vlrFora2},
                                                       {VlCalculado3, vlrFora3},
                                                       {VlCalculado4, vlrFora4}};
    for (auto [price, outOfState] : kOutOfState)
        sheet_.setValue(price, sheet_.value(outOfState));
    cash.setFocus();
    cash.selectAll();
    return true;
}

void Saving::SavePreviousPrices(int code, const std::string& run) {
    status("Salvando preço anterior");
    InOwnTransaction(database_.AIBZEPH,
                     [&](data::Transaction& t) { writers_.SavePreviousPrices(t, code, run); });
}

}  // namespace pravec::saving
