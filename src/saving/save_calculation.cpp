/*
 * Saves the product on the sheet, together with the promotional copies whose prices follow from
 * it, in one transaction. save() first reads the sheet into a Reading and runs the checks that can
 * stop it; then it locks and compares the family's rows, writes the CAT and one row per table,
 * cleans up the promotion table and commits. The Reading is passed from step to step and also
 * carries the 60 000 price to the 70 000 row. The family state kept by RememberFamily is what the
 * comparison goes by, and it is replaced or dropped after the commit. Sounds, focus and the
 * out-of-state step come last, when the data are already committed.
 */
#include "saving/save_calculation.h"

#include <cmath>
#include <exception>
#include <functional>
#include <string_view>
#include <utility>

#include "platform/beep.h"
#include "pricing/copy_prices.h"
#include "pricing/derived_prices.h"
#include "pricing/price_data.h"
#include "pricing/utils.h"
#include "saving/price_rows.h"
#include "saving/rights.h"
#include "toolkit/application.h"

namespace pravec::saving {

namespace {

using pricing::Field;
using toolkit::Control;

// A copy counts as present when its code text has exactly 7 characters.
bool present(const std::string& copyCode) {
    return copyCode.size() == 7;
}

}  // namespace

// What a save reads of the sheet before it writes.
struct Saving::Reading {
    int code = 0;
    const PriceTable* table = nullptr;
    std::string_view tableName;
    // The sheet holds the normal product: its copies' prices follow from its cash price.
    bool normal = false;
    pricing::CopyBasis copies;
    pricing::Snap snap;
    pricing::SixPrices sheetPrices{};
    double cost = 0;
    // The 60 000 price that the 70 000 cash price may not fall below, once worked out (by the
    // check of the minimum prices or the 60 000 row); 0 before.
    double carried60 = 0;
};

// A table's row is written in two cases: the sheet holds the normal product and the copy exists,
// or the sheet holds that very copy. In the first case the callers derive the prices, in the
// second they write the sheet's prices as they stand.
bool Saving::writesCopy(const Reading& sheet, const std::string& copyCode, std::string_view table) {
    return (sheet.normal && present(copyCode)) || sheet.tableName == table;
}

Saving::Saving(pricing::CalculationSheet& sheet, data::Database& database,
               toolkit::StatusLine& status, SaveSteps& steps)
    : sheet_(sheet),
      state_(sheet.state()),
      form_(sheet.form()),
      database_(database),
      status_(status),
      steps_(steps),
      writers_(sheet, database) {
    form_.control("btGravar").onClick = [this](Control& c) { btGravarClick(c); };
}

// A save from the button is no part of a batch, so the batch marks are cleared first.
// SaveCalculation called directly leaves them as they are.
void Saving::btGravarClick(Control&) {
    state_.ArquivoLote.clear();
    state_.MarcaCalculoLote = false;
    SaveCalculation();
}

// The price row and its history entry share the transaction, so neither is committed without the
// other.
void Saving::writeRow(data::Transaction& transaction, const TableWrite& row) {
    writers_.UpdateProductPrices(transaction, row);
    writers_.WriteCalculationHistory(transaction, row);
}

void Saving::SaveCalculation() {
    // Code and store are taken before save() runs, because save() may put another product on the
    // sheet, and the message must name the one that was being saved.
    const int code = sheet_.productCode();
    const std::string store = state_.productInfo.StoreCode;
    try {
        save();
    } catch (const data::DatabaseError& e) {
        // Only a lock conflict gets the clerk's wording; its kind and detail are kept, so a caller
        // can still tell it apart. Other database errors go on unchanged.
        if (e.kind() != data::DatabaseError::Kind::LockConflict)
            throw;
        throw data::DatabaseError("O produto " + std::to_string(code) + " da loja " + store +
                                      " está sendo gravado por outro usuário; tente de novo.",
                                  e.kind(), e.detail());
    }
}

void Saving::save() {
    Reading sheet = readSheet();
    // The rights come first, so a user without them sees the reason even while the button is
    // disabled.
    if (!rightsAllow(sheet.code) || !form_.control("btGravar").enabled())
        return;
    clearAbsentCopyLabels();
    if (retiredTable(sheet.code) || !minimumPricesHold(sheet))
        return;
    toolkit::Application& app = form_.application();
    app.setCursor(toolkit::Cursor::Busy);
    // marginAllowed sets the cursor back itself when it refuses: the guard below does not exist
    // yet, and it acts on exceptions only, not on a plain return.
    if (!marginAllowed())
        return;
    // A write that fails takes the whole save back with it (the transaction rolls back as the
    // error leaves); the cursor and the status line must not go on telling of a save under way.
    struct OnError {
        std::function<void()> restore;
        // Remembers how many exceptions were already under way, so that the destructor reacts only
        // to a new one. Started with 1 pending, it restores at 2 but not at 1.
        int pending = std::uncaught_exceptions();
        ~OnError() {
            if (std::uncaught_exceptions() > pending)
                restore();
        }
    } onError{[&] {
        app.setCursor(toolkit::Cursor::Default);
        status_.HideStatus();
    }};

    status("Aguarde.... Gravando Produtos na loja " + state_.productInfo.StoreCode);
    // Declared after onError and so destroyed before it: on an error the transaction ends first,
    // then the cursor and the status line are restored.
    data::Transaction transaction(database_.AIBZEPH);
    transaction.start();
    // True when a remembered state of this very code exists. Only then does familyReference_
    // belong to the product being saved, which the read after the writes relies on.
    const bool checked = family_ && familyCode_ == sheet.code;
    if (!familyUnchanged(transaction, sheet.code))
        return;
    writeCat(transaction);
    writeNormal(transaction, sheet);
    write50000And80000(transaction, sheet);
    write60000(transaction, sheet);
    // Stays after write60000, which may just have set sheet.carried60, the floor of the 70 000
    // cash price.
    write70000(transaction, sheet);
    write90000(transaction, sheet);
    cleanUpPromotionTable(transaction);
    // In a batch, what the save leaves, read while its rows are still locked: the run checks its
    // next row of the family against it.
    std::optional<FamilyState> left;
    if (checked && state_.CalculoEmLote)
        left = ReadFamilyState(database_.AIBZEPH, transaction, sheet.code, familyReference_, false);
    transaction.commit();
    // The old state describes the rows before this save and would make the save's own changes look
    // like another user's. Outside a batch nothing takes its place, and later saves go uncompared
    // until RememberFamily runs again.
    family_ = std::move(left);
    ++saves_;
    // Called after the commit, so the steps hear only of saves that went through.
    steps_.Saved();

    // OutOfStateStep stands last in the condition because it changes the sheet: it must not run
    // for another store or a second time. When it returns true the copy is on the sheet, and the
    // closing beep and the move to the code box are skipped.
    if (state_.productInfo.StoreCode == "FERNOG" && !state_.OutOfStateDone && OutOfStateStep())
        return;
    if (!state_.CalculoEmLote)
        platform::beep();
    app.setCursor(toolkit::Cursor::Default);
    status("Final de Gravação");
    status_.HideStatus();
    sheet_.eCodigo().setFocus();
}

Saving::Reading Saving::readSheet() const {
    using enum Field;
    const pricing::ProductInfo& product = state_.productInfo;
    const auto V = [&](Field f) { return sheet_.value(f); };
    Reading r;
    r.code = sheet_.productCode();
    r.table = TableOfCode(r.code);
    // A code that belongs to no table gets an empty name. It is then neither normal nor equal to
    // any table's name, so no price row is written for it.
    r.tableName = r.table ? r.table->tableName : std::string_view();
    r.normal = r.tableName == "NORMAL";
    const bool specialLine =
        product.IsTyre || product.IsInnerTube || product.IsGreaseOrOil || product.IsBicycleOrKit;
    r.copies = pricing::CopyBasis::of(V(VlCalculado1), specialLine, product.IsGroupStore);
    // The engine's rounding is looked up at each call; when it is unset, the price passes through
    // unrounded and the floor is ignored.
    r.snap = [this](double x, double floor) {
        return sheet_.engine().StandardPrice ? sheet_.engine().StandardPrice(x, floor) : x;
    };
    // The order matters to the readers of this array: index 0 is the cash price, from which exit
    // costs are worked out, and indices 0 to 3 are the ones held against the minimum prices.
    r.sheetPrices = {V(VlCalculado1), V(VlCalculado2), V(VlCalculado3),
                     V(VlCalculado4), V(VlBalcao5),    V(VlBalcao6)};
    r.cost = V(eCusto);
    return r;
}

bool Saving::rightsAllow(int code) {
    toolkit::Dialogs& dialogs = form_.application().dialogs();
    const std::string promotion = sheet_.control(Field::ePromoNumerica).text();
    if (CodeRefusal(state_.rights, code) != Refusal::None) {
        dialogs.information("Usuário não tem permissão para calcular essa tabela");
        sheet_.eCodigo().setFocus();
        return false;
    }
    if (FamilyRefusal(state_.rights, promotion) != Refusal::None) {
        dialogs.information("Usuário não tem permissão para alterar os preços da promoção " +
                            promotion + " (promoção restrita).");
        sheet_.eCodigo().setFocus();
        return false;
    }
    return true;
}

void Saving::clearAbsentCopyLabels() {
    const pricing::LoadedProduct& loaded = state_.loaded;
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
}

bool Saving::retiredTable(int code) {
    // Only the two bare table codes are turned away; a code such as 7 000 001 goes on to be saved
    // as a 70 000 copy.
    if (code != 7'000'000 && code != 9'000'000)
        return false;
    form_.application().dialogs().message(
        "Código de tabela inexistentes....\rTabelas promocionais 70000 e 90000 não existem "
        "mais",
        toolkit::MessageType::Error, toolkit::Buttons::Ok, "Erro...... ", toolkit::Button::Ok);
    sheet_.eCodigo().setFocus();
    return true;
}

bool Saving::minimumPricesHold(Reading& sheet) {
    using enum Field;
    const pricing::LoadedProduct& loaded = state_.loaded;
    // A batch is not checked here, and neither is a product where both minimum prices are 0 or
    // less; one minimum above 0 is enough for the checks to run.
    if (state_.CalculoEmLote || (loaded.Preco_Minimo <= 0 && loaded.Preco_Minimo2 <= 0))
        return true;
    // Every check shows its own message; any failure stops the save before anything is written.
    const pricing::SixPrices& p = sheet.sheetPrices;
    bool ok = pricing::CheckMinimumPrices(
        sheet_, sheet.table ? std::string(sheet.table->displayName) : "", p[0], p[1], p[2], p[3]);
    if (sheet.normal && present(loaded.cod50)) {
        const pricing::SixPrices c = pricing::Copy50Prices(sheet.copies, sheet.snap);
        // The call stands left of && on purpose: with ok first, an earlier failure would skip this
        // check and its message.
        ok = pricing::CheckMinimumPrices(sheet_, "50.000", c[0], c[1], c[2], c[3]) && ok;
    }
    if (sheet.normal && present(loaded.cod70)) {
        // The 60 000 price is needed as the floor of the 70 000 prices even when there is no 60
        // 000 copy. write60000 works it out again from the same basis, so the check and the row
        // agree.
        sheet.carried60 = pricing::Copy60Price(sheet.copies, sheet.snap);
        const pricing::SixPrices c =
            pricing::Copy70Prices(sheet.copies, sheet.carried60, sheet.snap);
        ok = pricing::CheckMinimumPrices(sheet_, "70.000", c[0], c[1], c[2], c[3]) && ok;
    }
    return ok;
}

bool Saving::marginAllowed() {
    if (MarginRefusal(state_.rights, sheet_.value(Field::eLucro)) == Refusal::None)
        return true;
    toolkit::Application& app = form_.application();
    app.dialogs().information("Usuário não tem permissão para gravar cálculo com lucro negativo.");
    app.setCursor(toolkit::Cursor::Default);
    sheet_.control(Field::VlCalculado2).setFocus();
    return false;
}

bool Saving::familyUnchanged(data::Transaction& transaction, int code) {
    // Nothing is written over a change made since the load; the rows stay locked to the commit.
    familyChanged_ = false;
    // Without a remembered state, or with one of another code, there is nothing to compare, and
    // the save goes on without reading or locking the family's rows.
    if (!family_ || familyCode_ != code)
        return true;
    const FamilyState now =
        ReadFamilyState(database_.AIBZEPH, transaction, code, familyReference_, true);
    if (StillHolds(*family_, now))
        return true;
    // The entry is read only when a newer one exists; otherwise the question is built from an
    // empty change. It has to be read before the rollback, as it runs on this transaction.
    const FamilyChange change =
        now.newestEntry != family_->newestEntry
            ? ReadFamilyChange(database_.AIBZEPH, transaction, now.newestEntry)
            : FamilyChange{};
    // Releases the locks before the question is shown, so that other users do not wait while the
    // dialog stays open.
    transaction.rollback();
    // A batch shows no dialog, so this flag is what tells this outcome from the other ways a save
    // ends without writing.
    familyChanged_ = true;
    toolkit::Application& app = form_.application();
    app.setCursor(toolkit::Cursor::Default);
    status_.HideStatus();
    if (!state_.CalculoEmLote &&
        app.dialogs().message(ChangedQuestion(code, change), toolkit::MessageType::Confirmation,
                              toolkit::Buttons::YesNo, "Confirmação",
                              toolkit::Button::Yes) == toolkit::Button::Yes) {
        // Reloading does not resume the save: the method still returns false, and the clerk has to
        // save again from the fresh values.
        reload(code);
    }
    return false;
}

void Saving::writeCat(data::Transaction& transaction) {
    // lblCodigo shows the normal product's code: the CAT of the whole family.
    const double cat = sheet_.value(Field::eCAT);
    // An unchanged CAT is not written, which spares the statement for the whole family in an
    // ordinary save.
    if (cat == state_.loaded.Cat)
        return;
    ++statements_;
    pricing::StoreCatPercent(
        database_, transaction,
        pricing::positiveCode(pricing::TrimBlanks(form_.control("lblCodigo").caption())), cat);
}

// Rounds to the nearest whole number, halves away from zero: 2.4 gives 2 and 2.5 gives 3. A box
// that is not on the form counts as 0.
int Saving::quantity(const char* box) const {
    const Control* c = form_.find(box);
    return c ? static_cast<int>(std::lround(pricing::numberIn(*c))) : 0;
}

void Saving::writeNormal(data::Transaction& transaction, const Reading& sheet) {
    if (!sheet.normal)
        return;
    // The normal product has a single quantity box, so its value fills all four quantities: 10
    // becomes 10, 10, 10, 10.
    const int q = static_cast<int>(std::lround(sheet_.value(Field::eQuantMaxima)));
    writeRow(transaction, {sheet.code, "NORMAL", {q, q, q, q}, sheet.sheetPrices, sheet.cost});
}

void Saving::write50000And80000(data::Transaction& transaction, const Reading& sheet) {
    const pricing::LoadedProduct& loaded = state_.loaded;
    if (!writesCopy(sheet, loaded.cod50, "50000"))
        return;
    // Starts with the sheet's own prices and cost, right when the 50 000 copy itself is on the
    // sheet; the normal case replaces both below. The third box also serves as the fourth
    // quantity: 5, 10 and 20 give 5, 10, 20, 20.
    TableWrite row{
        pricing::positiveCode(loaded.cod50),
        "50000",
        {quantity("eQde501"), quantity("eQde502"), quantity("eQde503"), quantity("eQde503")},
        sheet.sheetPrices,
        sheet.cost};
    if (sheet.normal) {
        row.prices = pricing::Copy50Prices(sheet.copies, sheet.snap);
        // The exit cost depends on the cash price, so it is worked out after the derived prices
        // are in the row.
        row.exitCost = TableExitCost(sheet_, "50000", row.prices[0]);
    }
    writeRow(transaction, row);
    if (state_.PrecosGravadosLote)
        steps_.UpsertPromotionRow(transaction, row);
    // The 80 000 copy at the 50 000 prices, with the 70 000 expense rate in its exit cost; code 0
    // (no copy) writes nothing.
    const int q80 = quantity("eQde80");
    writeRow(transaction, {pricing::positiveCode(loaded.cod80),
                           "80000",
                           {q80, q80, q80, q80},
                           row.prices,
                           TableExitCost(sheet_, "70000", row.prices[0])});
}

void Saving::write60000(data::Transaction& transaction, Reading& sheet) {
    const pricing::LoadedProduct& loaded = state_.loaded;
    if (!writesCopy(sheet, loaded.cod60, "60000"))
        return;
    const int q = quantity("eQde60");
    TableWrite row{
        pricing::positiveCode(loaded.cod60), "60000", {q, q, q, q}, sheet.sheetPrices, sheet.cost};
    if (sheet.normal) {
        const double v = pricing::Copy60Price(sheet.copies, sheet.snap);
        // The 60 000 table has one price, repeated in all six places. It is also left in the
        // Reading for write70000, which uses it only when the normal product is on the sheet.
        row.prices = {v, v, v, v, v, v};
        row.exitCost = TableExitCost(sheet_, "60000", v);
        sheet.carried60 = v;
    }
    writeRow(transaction, row);
}

void Saving::write70000(data::Transaction& transaction, const Reading& sheet) {
    const pricing::LoadedProduct& loaded = state_.loaded;
    if (!writesCopy(sheet, loaded.cod70, "70000"))
        return;
    TableWrite row{
        pricing::positiveCode(loaded.cod70),
        "70000",
        {quantity("eQde701"), quantity("eQde702"), quantity("eQde703"), quantity("eQde704")},
        sheet.sheetPrices,
        sheet.cost};
    if (sheet.normal) {
        row.prices = pricing::Copy70Prices(sheet.copies, sheet.carried60, sheet.snap);
        row.exitCost = TableExitCost(sheet_, "70000", row.prices[0]);
    }
    writeRow(transaction, row);
    // The promotion row takes the prices just written and joins the same transaction, so it is
    // undone with them if a later step fails.
    if (state_.PrecosGravadosLote || form_.control("eAutomatico").text() == "SIM")
        steps_.UpsertPromotionRow(transaction, row);
}

void Saving::write90000(data::Transaction& transaction, const Reading& sheet) {
    const pricing::LoadedProduct& loaded = state_.loaded;
    if (!writesCopy(sheet, loaded.cod90, "90000"))
        return;
    TableWrite row{
        pricing::positiveCode(loaded.cod90), "90000", {1, 1, 1, 1}, sheet.sheetPrices, sheet.cost};
    if (sheet.normal) {
        // Derived from the six sheet prices themselves, not from the CopyBasis that the other
        // copies use; the quantities of this table are fixed at 1.
        row.prices = pricing::Copy90Prices(sheet.sheetPrices, sheet.snap);
        row.exitCost = TableExitCost(sheet_, "90000", row.prices[0]);
    }
    writeRow(transaction, row);
}

void Saving::cleanUpPromotionTable(data::Transaction& transaction) {
    // For every product of the store, not only this one.
    status("Retirando as tabelas 90000 das Promoções");
    data::Query cleanUp(database_.AIBZEPH, transaction);
    ++statements_;
    // A preview takes its clean-up back at once: the rows it touches are every promotion row of
    // the store, which the preview's transaction would hold to its end, stopping every other
    // clerk's save there.
    const bool previewing = database_.AIBZEPH.previewing();
    // The savepoint has to be set before the clean-up, so that taking it back undoes the clean-up
    // alone and leaves the rows written earlier in the transaction.
    if (previewing) {
        cleanUp.setSql(kCleanUpSavepointSql);
        cleanUp.execSql();
    }
    cleanUp.setSql(sheet_.storeCode() == "ZMA-1" ? kCleanUpZma1Sql : kCleanUpSql);
    cleanUp.execSql();
    if (previewing) {
        cleanUp.setSql(kCleanUpTakenBackSql);
        cleanUp.execSql();
    }
}

void Saving::RememberFamily() {
    // Dropped before the read: if the read fails, no state of an earlier product stays behind
    // under the new code.
    family_.reset();
    familyCode_ = sheet_.productCode();
    const int reference = state_.loaded.Codigo_Referencia;
    // A product without a reference code stands as its own family: code 1234 with reference 0 is
    // read as family 1234.
    familyReference_ = reference > 0 ? reference : familyCode_;
    database_.beginReads();
    family_ = ReadFamilyState(database_.AIBZEPH, database_.readTransaction, familyCode_,
                              familyReference_, false);
}

void Saving::reload(int code) {
    // As the clerk does it: entering the code clears the sheet, entering the date loads.
    Control& codigo = sheet_.eCodigo();
    codigo.setText(std::to_string(code));
    // Setting the focus on a box that already has it would not raise its enter event, so the
    // handler that clears the sheet is called directly.
    if (!codigo.focused())
        codigo.setFocus();
    else if (codigo.onEnter)
        codigo.onEnter(codigo);
    sheet_.eData().setFocus();
}

bool Saving::OutOfStateStep() {
    using enum Field;
    const pricing::LoadedProduct& loaded = state_.loaded;
    // Set before the tests, so the step is tried once even when the product does not qualify, and
    // the save of the copy it loads does not start it again.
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
    // The typed-rate memory and the sheet are both set to 0, so that the two agree on the exit
    // ICMS.
    state_.typedRates.ICMS_Saida_ValueOnExit = 0;
    sheet_.setValue(eICMS_Saida, 0);
    constexpr std::pair<Field, Field> kOutOfState[] = {{VlCalculado1, vlrFora1},
                                                       {VlCalculado2, vlrFora2},
                                                       {VlCalculado3, vlrFora3},
                                                       {VlCalculado4, vlrFora4}};
    // Runs after the load, since the out-of-state values must be those of the copy. They are only
    // placed in the price boxes: the clerk still has to save them.
    for (auto [price, outOfState] : kOutOfState)
        sheet_.setValue(price, sheet_.value(outOfState));
    cash.setFocus();
    cash.selectAll();
    return true;
}

void Saving::SavePreviousPrices(int code, const std::string& run) {
    status("Salvando preço anterior");
    // Runs apart from the transaction of save(), so the previous prices do not depend on whether a
    // later save succeeds.
    InOwnTransaction(database_.AIBZEPH,
                     [&](data::Transaction& t) { writers_.SavePreviousPrices(t, code, run); });
}

}  // namespace pravec::saving
