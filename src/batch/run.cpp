#include "batch/run.h"

#include <array>
#include <exception>
#include <optional>

#include "batch/list_file.h"
#include "batch/undo.h"
#include "platform/beep.h"
#include "platform/cleanup.h"
#include "platform/clock.h"
#include "pricing/derived_prices.h"
#include "pricing/utils.h"
#include "saving/flags.h"
#include "saving/product_prices.h"
#include "saving/promotions.h"
#include "saving/rights.h"
#include "saving/writers.h"

namespace pravec::batch {

namespace {

using F = ListField;
using pricing::Field;
using toolkit::Control;

constexpr const char* kSim = "SIM";
constexpr const char* kNao = "NÃO";
// A row whose commit's answer was lost: it may be saved, the database tells.
constexpr const char* kUnconfirmed = "?";
constexpr const char* kUnconfirmedReason = "confirmação perdida: confira";

// The mark of a row that ended on this error.
const char* failedMark(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const data::DatabaseError& e) {
        return e.kind() == data::DatabaseError::Kind::CommitUnconfirmed ? kUnconfirmed : kNao;
    } catch (...) {
        return kNao;
    }
}

// ABC and Obs hold a value when they are neither empty nor "-".
bool holdsValue(const std::string& text) {
    return !text.empty() && text != "-";
}

// Quantidade as an integer: 0 when empty or no whole number.
int quantityOf(const ListRecord& r) {
    try {
        return r.isNull(F::Quantidade) ? 0 : parseInteger(r.text(F::Quantidade));
    } catch (const ConvertError&) {
        return 0;
    }
}

// The origin a row gives its family: a normal product's origin of 0, 1 or 2; none otherwise.
std::optional<int> originWritten(const ListRecord& r) {
    const int code = r.integer(F::Codigo);
    if (r.isNull(F::Origem) || code < 1'000'000 || code > 4'999'999)
        return std::nullopt;
    const int origin = r.integer(F::Origem);
    return origin >= 0 && origin <= 2 ? std::optional(origin) : std::nullopt;
}

// The quantity boxes of a code's promotion table.
std::vector<const char*> quantityBoxes(int code) {
    switch (code / 1'000'000) {
        case 5:
            return {"eQde501", "eQde502", "eQde503"};
        case 6:
            return {"eQde60"};
        case 7:
            return {"eQde701", "eQde702", "eQde703", "eQde704"};
        case 8:
            return {"eQde80"};
        default:
            return {};
    }
}

// The family of a row: its CodRef, its own code without one.
int familyOf(const ListRecord& r) {
    return r.integer(F::CodRef) != 0 ? r.integer(F::CodRef) : r.integer(F::Codigo);
}

// What the list holds of the row's product: its six prices as the list was loaded with them; none
// when it lacks one (a code typed into the batch window brings none).
std::optional<saving::FamilyState> listedPrices(const ListRecord& r) {
    saving::FamilyState seen{{{r.integer(F::Codigo), {}}}, 0, false};
    for (int i = 1; i <= 6; ++i) {
        if (r.isNull(Preco(i)))
            return std::nullopt;
        seen.rows.front().second[static_cast<std::size_t>(i - 1)] = r.number(Preco(i));
    }
    return seen;
}

// The prices of one row of a state, as seen of that row alone.
saving::FamilyState rowOf(const saving::FamilyState& state, int code) {
    saving::FamilyState row{{}, 0, false};
    for (const auto& r : state.rows) {
        if (r.first == code)
            row.rows.push_back(r);
    }
    return row;
}

PreviewReason reasonOf(saving::Refusal refusal) {
    switch (refusal) {
        case saving::Refusal::Table50000:
            return PreviewReason::Table50000;
        case saving::Refusal::RestrictedPromotion:
            return PreviewReason::RestrictedPromotion;
        case saving::Refusal::NegativeMargin:
            return PreviewReason::NegativeMarginWithoutRight;
        case saving::Refusal::None:
            break;
    }
    return PreviewReason::None;
}

}  // namespace

BatchRunner::BatchRunner(toolkit::Application& app, data::Database& database,
                         pricing::CalculationSheet& sheet, const View& view, saving::Saving& saving,
                         BatchCommand& command)
    : app_(app),
      database_(database),
      sheet_(sheet),
      state_(sheet.state()),
      form_(sheet.form()),
      view_(view),
      saving_(saving),
      command_(command) {
    eProgressBar_ = &form_.add("eProgressBar", toolkit::ControlKind::ProgressBar);
    eProgressBar_->setGeometry({345, 86, 430, 16});
    eProgressBar_->hide();
}

void BatchRunner::status(const std::string& text) {
    view_.Label8.setCaption(text);
    view_.Label8.repaint();
}

void BatchRunner::Executar(BatchRun& run) {
    std::vector<ListRecord>& rows = run.rows;
    const int count = static_cast<int>(rows.size());
    const RunOptions& options = run.options;
    toolkit::Dialogs& dialogs = app_.dialogs();
    if (!state_.rights.PermCalculo) {
        dialogs.error(saving::kNoCalculationRight);
        sheet_.eCodigo().setFocus();
        return;
    }
    state_.ArquivoLote = run.ArquivoLote;
    startRun();

    // 5.
    const std::string question =
        options.NaoCalcular
            ? "Deseja apena atualizar os preços de todos os " + std::to_string(count) + " itens?"
            : "Deseja calcular todos os " + std::to_string(count) + " itens?";
    if (dialogs.message(question, toolkit::MessageType::Confirmation, toolkit::Buttons::YesNo,
                        "Confirmação", toolkit::Button::No) != toolkit::Button::Yes) {
        sheet_.eCodigo().setFocus();
        return;
    }
    // 6.
    if (rows.front().text(F::Empresa) != run.EmpresaLote) {
        dialogs.information("Cálculo não realizado.");
        sheet_.eCodigo().setFocus();
        return;
    }
    // 7.
    view_.eRodape.setChecked(false);
    state_.MarcaCalculoLote = true;
    eProgressBar_->setRange(0, count);
    eProgressBar_->setPosition(0);
    eProgressBar_->show();

    // 8.
    try {
        loop(run, {}, {});
    } catch (...) {
        lastRun_ = rows;
        finish();
        platform::cleanUpAfterFailure([&] { SaveListFile(rows, ListFolder() / kWorkingListFile); });
        throw;
    }
    lastRun_ = rows;
    // 9.
    eProgressBar_->hide();
    platform::beep();
    status("");
    state_.CalculoEmLote = false;
    // 10.
    // The prices are saved whatever becomes of the file: one that cannot be written is told and
    // taken away, so that no older list stands for this run's.
    const std::filesystem::path working = ListFolder() / kWorkingListFile;
    try {
        SaveListFile(rows, working);
    } catch (const std::exception& e) {
        std::error_code ignored;
        std::filesystem::remove(working, ignored);
        dialogs.information("A lista " + working.string() + " não foi gravada: " + e.what() +
                            "\rOs preços foram gravados.");
    }

    // 11.
    {
        BatchFlags& flags = command_.flags();
        TFrmLote result(
            app_, database_, flags,
            {run.EmpresaLote, state_.productInfo.StoreCode, state_.CurrentUserName, state_.rights});
        if (command_.WindowCreated)
            command_.WindowCreated(result);
        result.OcultarColunas(options.AplicarPrecos);
        flags.LoteAplicarPrecos = true;
        result.csDados().replace(rows);
        result.control("btCalcular").setEnabled(false);
        result.control("btSimular").setEnabled(false);
        dialogs.showModal(result.form());
    }
    // 12.
    finish();
}

void BatchRunner::loop(BatchRun& run, const std::function<void(int)>& before,
                       const std::function<void(int, PreviewReason)>& after) {
    std::vector<ListRecord>& rows = run.rows;
    const int count = static_cast<int>(rows.size());
    int i = 0;
    try {
        for (; i < count; ++i) {
            eProgressBar_->setPosition(i + 1);
            eProgressBar_->repaint();
            if (before)
                before(i);
            const PreviewReason reason = processRow(run, i);
            if (RowDone)
                RowDone(i + 1, count, rows[static_cast<std::size_t>(i)]);
            if (after)
                after(i, reason);
        }
    } catch (...) {
        // What was done stays on record: the rows before as they ended, this one "NÃO" ("?" when
        // its commit's answer was lost, with the reason to check it).
        ListRecord& failed = rows[static_cast<std::size_t>(i)];
        const char* mark = failedMark(std::current_exception());
        failed.set(F::Calculado, mark);
        if (mark == kUnconfirmed)
            failed.set(F::Motivo, kUnconfirmedReason);
        if (RowDone)
            RowDone(i + 1, count, rows[static_cast<std::size_t>(i)]);
        throw;
    }
}

std::optional<SixPrices> BatchRunner::productPrices(int code, double* exitCost, std::string* name) {
    std::optional<saving::ProductPrices> row = saving::ReadProductPrices(database_, code);
    if (!row)
        return std::nullopt;
    if (exitCost)
        *exitCost = row->exitCost;
    if (name)
        *name = std::move(row->name);
    return row->prices;
}

std::vector<PreviewRow> BatchRunner::Simular(const BatchRun& input, double maxDropPercent) {
    toolkit::Dialogs& dialogs = app_.dialogs();
    if (!state_.rights.PermCalculo) {
        dialogs.error(saving::kNoCalculationRight);
        return {};
    }
    if (input.rows.empty()) {
        dialogs.information("A lista está vazia: não há o que simular.");
        return {};
    }
    // The list of the window stays as it is: the preview runs a copy.
    BatchRun run = input;
    const RunOptions& options = run.options;
    if (run.rows.front().text(F::Empresa) != run.EmpresaLote) {
        dialogs.information("Cálculo não realizado.");
        return {};
    }
    // The flags as they were: the batch window is still open, its "Executar" may follow.
    const bool calculoEmLote = state_.CalculoEmLote;
    const std::string arquivoLote = state_.ArquivoLote;
    const auto restore = [&] {
        finish();
        state_.CalculoEmLote = calculoEmLote;
        state_.ArquivoLote = arquivoLote;
    };
    state_.CalculoEmLote = true;
    state_.ArquivoLote = run.ArquivoLote;
    startRun();
    view_.eRodape.setChecked(false);
    state_.MarcaCalculoLote = true;
    eProgressBar_->setRange(0, static_cast<int>(run.rows.size()));
    eProgressBar_->setPosition(0);
    eProgressBar_->show();

    std::vector<PreviewRow> result;
    result.reserve(run.rows.size());
    try {
        data::Database::Preview preview(database_);
        std::optional<SixPrices> before;
        std::string name;
        // What the run had seen of the row's family before the row, which the row's own writes,
        // taken back, do not change.
        std::optional<saving::FamilyState> seenBefore;
        const auto sql = [&](const char* text) {
            saving::InOwnTransaction(database_.AIBZEPH, [&](data::Transaction& t) {
                data::Query q(database_.AIBZEPH, t);
                q.setSql(text);
                q.execSql();
            });
        };
        const auto beforeRow = [&](int i) {
            const ListRecord& r = run.rows[static_cast<std::size_t>(i)];
            const auto seen = seen_.find(familyOf(r));
            seenBefore = seen != seen_.end() ? std::optional(seen->second) : std::nullopt;
            sql(kPreviewRowSql);
            name.clear();
            before = productPrices(r.integer(F::Codigo), nullptr, &name);
        };
        loop(run, beforeRow, [&](int i, PreviewReason reason) {
            const ListRecord& r = run.rows[static_cast<std::size_t>(i)];
            PreviewRow row;
            row.codigo = r.integer(F::Codigo);
            row.produto = r.text(F::Produto).empty() ? name : r.text(F::Produto);
            row.calculado = r.text(F::Calculado);
            row.reason = reason;
            row.oldPrices = before;
            // A row that ends "NÃO" writes no prices.
            double exitCost = 0;
            const std::optional<SixPrices> after = productPrices(row.codigo, &exitCost);
            if (row.calculado == kSim)
                row.newPrices = after;
            // The sheet's figures of a row that was calculated (not one the list brought along).
            const bool sheetFigures =
                options.AplicarPrecos && !options.NaoCalcular &&
                (reason == PreviewReason::None || reason == PreviewReason::NegativeMargin ||
                 reason == PreviewReason::SaveRefused || reason == PreviewReason::ChangedByOther);
            if (sheetFigures) {
                row.custoSaida = r.number(F::CustoSaida);
                row.lucro = r.number(F::Lucro);
            } else if (after) {
                row.custoSaida = exitCost;
            }
            result.push_back(std::move(row));
            // The row holds nothing past its end; the next one meets the database as it is.
            sql(kPreviewRowTakenBackSql);
            if (seenBefore)
                seen_.insert_or_assign(familyOf(r), *seenBefore);
            else
                seen_.erase(familyOf(r));
        });
        preview.end();
    } catch (...) {
        restore();
        throw;
    }
    restore();
    PreviewView view(app_, result, maxDropPercent);
    if (PreviewShown)
        PreviewShown(view);
    dialogs.showModal(view.form());
    return result;
}

void BatchRunner::startRun() {
    runId_ = platform::formatDateTime(platform::now());
    seen_.clear();
    changedFamilies_.clear();
    keptFamilies_.clear();
}

void BatchRunner::finish() {
    eProgressBar_->hide();
    status("");
    state_.CalculoEmLote = false;
    view_.btGravar.setEnabled(false);
    state_.PrecosGravadosLote = false;
    state_.MarcaCalculoLote = false;
    view_.eRodape.setChecked(true);
    sheet_.eCodigo().setFocus();
}

void BatchRunner::putIntoTable(const ListRecord& r) {
    saving::WriteBatchTitleRow(database_, r.integer(F::Codigo), r.integer(F::CodRef));
}

PreviewReason BatchRunner::processRow(BatchRun& run, int i) {
    ListRecord r = run.rows[static_cast<std::size_t>(i)];
    const RunOptions& options = run.options;
    const int count = static_cast<int>(run.rows.size());
    const int code = r.integer(F::Codigo);
    const auto store = [&] { run.rows[static_cast<std::size_t>(i)] = r; };

    // A row of another store than the list's writes nothing into this store's database.
    if (r.text(F::Empresa) != run.EmpresaLote) {
        r.set(F::Calculado, kNao);
        store();
        return PreviewReason::OtherStore;
    }
    // What the user may not do in the window, the row does not do at all: it ends "NÃO" with the
    // reason, and the list runs on.
    const auto refuse = [&](saving::Refusal refusal) {
        r.set(F::Calculado, kNao);
        r.set(F::Motivo, std::string(saving::RefusalText(refusal)));
        store();
        return reasonOf(refusal);
    };
    const pricing::Rights& rights = state_.rights;
    if (const saving::Refusal refusal =
            saving::FamilyRefusal(rights, saving::FamilyPromotion(database_, rights, familyOf(r)));
        refusal != saving::Refusal::None) {
        return refuse(refusal);
    }
    // A row that brings prices is refused whole where its prices would be.
    if (const saving::Refusal refusal = saving::CodeRefusal(rights, code);
        options.AplicarPrecos && refusal != saving::Refusal::None) {
        return refuse(refusal);
    }
    // A price-only row's margin is the one its cash price gives over the product's exit cost.
    if (options.AplicarPrecos && options.NaoCalcular) {
        if (const saving::Refusal refusal =
                priceOnlyMarginRefusal(r, r.integer(F::RegraPrecoCalculo) == 0);
            refusal != saving::Refusal::None) {
            return refuse(refusal);
        }
    }
    // 1.
    const bool ruleZero = r.integer(F::RegraPrecoCalculo) == 0;
    const bool calculating = options.AplicarPrecos && !options.NaoCalcular;
    // Nothing is written over another's change of the family since the list was loaded or the
    // run met it (a row the import marked "NÃO" writes no prices).
    if (options.AplicarPrecos && !(calculating && r.text(F::Calculado) == kNao) && !asSeen(r)) {
        r.set(F::Calculado, kNao);
        r.set(F::Motivo, std::string(ReasonText(PreviewReason::ChangedByOther)));
        store();
        return PreviewReason::ChangedByOther;
    }
    // A margin that only the sheet gives, which the user may not save, refuses the row before
    // anything of it is written: the sheet is filled once first, without a write, as the row's
    // writes before its prices will leave the product. Of these only the origin enters the
    // sheet's figures (the flags, the purchase flags, the promotion table and the quantity do
    // not), and the load takes it from the row.
    if (calculating && options.LucroNegativo && !rights.PermNegativo &&
        r.text(F::Calculado) != kNao && r.number(F::NovoPreco1) > 0) {
        if (const std::optional<int> origin = originWritten(r))
            state_.OrigemLote = pricing::FamilyOrigin{code, *origin};
        {
            // Only this load takes it, however it ends.
            struct OriginAheadForThisLoad {
                pricing::WindowState& state;
                ~OriginAheadForThisLoad() { state.OrigemLote.reset(); }
            } originAhead{state_};
            fillSheet(options, r, ruleZero);
        }
        if (const saving::Refusal refusal =
                saving::MarginRefusal(rights, sheet_.value(Field::eLucro));
            refusal != saving::Refusal::None) {
            r.set(F::Lucro, sheet_.value(Field::eLucro));
            r.set(F::CustoSaida, sheet_.value(Field::eCusto));
            return refuse(refusal);
        }
    }
    r.clear(F::Motivo);
    r.clear(F::Execucao);
    bool done = false;
    // 2.
    const std::array<std::string, 6> flags{r.text(F::Flag1), r.text(F::Flag2), r.text(F::Flag3),
                                           r.text(F::Flag4), r.text(F::Flag5), r.text(F::Flag6)};
    const std::string abc = r.text(F::ABC);
    if (std::any_of(flags.begin(), flags.end(), [](const auto& f) { return !f.empty(); }) ||
        holdsValue(abc)) {
        saving::UpsertPromotionFlags(database_, code, flags, holdsValue(abc) ? abc : "-");
        done = true;
    }
    // 3.
    const std::array<std::string, 3> purchases{r.text(F::Compras1), r.text(F::Compras2),
                                               r.text(F::Compras3)};
    const std::string obs = r.text(F::Obs);
    if (std::any_of(purchases.begin(), purchases.end(), [](const auto& f) { return !f.empty(); }) ||
        holdsValue(obs)) {
        saving::UpsertPurchaseFlags(database_, code, purchases, holdsValue(obs) ? obs : "-");
        done = true;
    }
    // 4. The whole family of a normal product gets the origin.
    if (const std::optional<int> origin = originWritten(r)) {
        saving::InOwnTransaction(database_.AIBZEPH, [&](data::Transaction& t) {
            data::Query q(database_.AIBZEPH, t);
            q.setSql(kOriginUpdateSql);
            q.param("origem").setInt(*origin);
            q.param("codigo").setInt(code);
            q.execSql();
        });
    }
    // 5.
    if (r.text(F::Tabela) == "N") {
        saving::InOwnTransaction(database_.AIBZEPH, [&](data::Transaction& t) {
            saving_.writers().DeletePromotionRow(t, code);
        });
    }
    // 6.
    bool noNewPrices = true;
    for (int p = 1; p <= 6; ++p)
        noNewPrices = noNewPrices && r.number(NovoPreco(p)) == 0;
    if (noNewPrices && r.text(F::Tabela) == "S")
        putIntoTable(r);
    // 7.
    if (const int quantity = quantityOf(r); quantity > 0) {
        saving::InOwnTransaction(database_.AIBZEPH, [&](data::Transaction& t) {
            data::Query q(database_.AIBZEPH, t);
            q.setSql(kQuantityUpdateSql);
            q.param("Quantidade").setInt(quantity);
            q.param("Codigo").setInt(code);
            q.execSql();
        });
    }
    PreviewReason reason = PreviewReason::NothingWritten;
    if (calculating) {
        // 8.1: a row the import found below its minimum prices stays as it is.
        if (r.text(F::Calculado) == kNao)
            return PreviewReason::BelowMinimum;
        reason = calculate(options, r, ruleZero, i + 1, count);
        done = reason == PreviewReason::None;
    } else if (options.AplicarPrecos) {
        reason = writePrices(options, r, ruleZero, i + 1, count);
        done = reason == PreviewReason::None;
    }
    if (reason == PreviewReason::ChangedByOther) {
        changedFamilies_.insert(familyOf(r));
        r.set(F::Motivo, std::string(ReasonText(reason)));
    }
    // 10.
    r.set(F::Calculado, done ? kSim : kNao);
    store();
    return done ? PreviewReason::None : reason;
}

PreviewReason BatchRunner::calculate(const RunOptions& options, ListRecord& r, bool ruleZero,
                                     int row, int count) {
    using enum Field;
    const int code = r.integer(F::Codigo);
    // 8.2.
    status("Calculando o código " + std::to_string(code) + " registro " + std::to_string(row) +
           "/" + std::to_string(count));
    // 8.3.
    if (!(r.number(F::NovoPreco1) > 0))
        return PreviewReason::NoNewPrice;
    fillSheet(options, r, ruleZero);
    // The load found the product as the run saw it before the row's first write; the save checks
    // the rest of the way.
    const int family = familyOf(r);
    if (const auto seen = seen_.find(family);
        seen != seen_.end() && saving_.family() &&
        !saving::StillHolds(rowOf(seen->second, code), *saving_.family())) {
        return PreviewReason::ChangedByOther;
    }
    // 8.12.
    r.set(F::Lucro, sheet_.value(eLucro));
    r.set(F::CustoSaida, sheet_.value(eCusto));
    // A negative margin the run allows but the user may not save: nothing more of the row is
    // written (processRow refuses such a row before any write; the margin may still turn here
    // when another user changed the product in between).
    if (const saving::Refusal refusal = saving::MarginRefusal(state_.rights, sheet_.value(eLucro));
        options.LucroNegativo && refusal != saving::Refusal::None) {
        r.set(F::Motivo, std::string(saving::RefusalText(refusal)));
        return reasonOf(refusal);
    }
    // 8.13.
    if (r.text(F::Tabela) == "S")
        putIntoTable(r);
    // 8.14.
    if (!(options.LucroNegativo || sheet_.value(eLucro) > 0))
        return PreviewReason::NegativeMargin;
    keepPreviousPrices(options, r);
    view_.btGravar.setEnabled(true);
    // A save that refuses (a right the user lacks, a code that is not saved) writes nothing;
    // such a row was not saved.
    const std::size_t saves = saving_.saveCount();
    saving_.SaveCalculation();
    if (saving_.saveCount() > saves) {
        if (const std::optional<saving::FamilyState>& left = saving_.family()) {
            familyLeft(nullptr, family, *left);
        } else {
            seen_.erase(family);
        }
        return PreviewReason::None;
    }
    return saving_.familyChanged() ? PreviewReason::ChangedByOther : PreviewReason::SaveRefused;
}

bool BatchRunner::asSeen(const ListRecord& r) {
    const int family = familyOf(r);
    if (changedFamilies_.contains(family))
        return false;
    database_.beginReads();
    saving::FamilyState now = saving::ReadFamilyState(database_.AIBZEPH, database_.readTransaction,
                                                      r.integer(F::Codigo), family, false);
    const auto met = seen_.find(family);
    const std::optional<saving::FamilyState> seen =
        met != seen_.end() ? std::optional(met->second) : listedPrices(r);
    if (seen && !saving::StillHolds(*seen, now)) {
        changedFamilies_.insert(family);
        seen_.erase(family);
        return false;
    }
    seen_.insert_or_assign(family, std::move(now));
    return true;
}

void BatchRunner::familyLeft(data::Transaction* transaction, int family,
                             const saving::FamilyState& left) {
    seen_.insert_or_assign(family, left);
    if (!keptFamilies_.contains(family))
        return;
    if (transaction) {
        KeepLeftState(database_.AIBZEPH, *transaction, runId_, family, left);
        return;
    }
    saving::InOwnTransaction(database_.AIBZEPH, [&](data::Transaction& t) {
        KeepLeftState(database_.AIBZEPH, t, runId_, family, left);
    });
}

void BatchRunner::fillSheet(const RunOptions& options, const ListRecord& r, bool ruleZero) {
    using enum Field;
    const int code = r.integer(F::Codigo);
    // 8.4: entering the code clears the sheet, entering the date loads the product, leaving the
    // entry fields runs the store's pipeline.
    Control& codigo = sheet_.eCodigo();
    codigo.setText(std::to_string(code));
    codigo.setFocus();
    sheet_.eData().setFocus();
    sheet_.eDataEntrada().setFocus();
    sheet_.control(eNF).setFocus();
    sheet_.control(ePedido).setFocus();
    // 8.5.
    if (!r.isNull(F::Quantidade)) {
        for (const char* name : quantityBoxes(code)) {
            if (Control* box = form_.find(name))
                box->setText(r.text(F::Quantidade));
        }
    }
    // 8.6 - 8.11: each price in its field, the focus moving on as the clerk's does (leaving a
    // price derives the ones after it).
    const auto enter = [&](Field f) -> Control& {
        Control& c = sheet_.control(f);
        c.setFocus();
        return c;
    };
    const auto newOrCurrent = [&](Field f, int i) {
        const double np = r.number(NovoPreco(i));
        if (np > 0)
            sheet_.setValue(f, np);
        else if (np == 0)
            sheet_.setValue(f, r.number(Preco(i)));
    };
    enter(VlCalculado1);
    sheet_.setValue(VlCalculado1, r.number(F::NovoPreco1));
    enter(VlCalculado2);
    if (!ruleZero)
        newOrCurrent(VlCalculado2, 2);
    for (auto [field, i] : {std::pair{VlCalculado3, 3}, std::pair{VlCalculado4, 4}}) {
        enter(field);
        if (ruleZero)
            continue;
        newOrCurrent(field, i);
        const double np = r.number(NovoPreco(i));
        if (options.MaiorValor && np > 0 && np < r.number(Preco(i)))
            sheet_.setValue(field, r.number(Preco(i)));
    }
    enter(VlBalcao5);
    if (!ruleZero) {
        const double np = r.number(F::NovoPreco5);
        if (np > 0)
            sheet_.setValue(VlBalcao5, np);
        else if (np == 0)
            sheet_.setValue(VlBalcao5, sheet_.value(VlCalculado4));
    }
    enter(VlBalcao6);
    if (!ruleZero) {
        const double np = r.number(F::NovoPreco6);
        if (np > 0)
            sheet_.setValue(VlBalcao6, np);
        else if (np == 0)
            sheet_.setValue(VlBalcao6, pricing::CounterPrice2(sheet_.value(VlBalcao5),
                                                              state_.productInfo.IsGroupStore));
    }
}

std::optional<SixPrices> BatchRunner::priceOnlyPrices(const ListRecord& r, bool ruleZero) const {
    if (ruleZero) {
        // 9.3: a code without a rule for its prices writes none.
        const double np1 = r.number(F::NovoPreco1);
        if (!(np1 > 0))
            return std::nullopt;
        return saving_.writers().PricesFromReference(r.integer(F::Codigo), np1);
    }
    // 9.4.
    SixPrices prices{};
    for (int i = 1; i <= 6; ++i) {
        const double np = r.number(NovoPreco(i));
        double& p = prices[static_cast<std::size_t>(i - 1)];
        p = np > 0 ? np : r.number(Preco(i));
        if (!(p > 0))
            return std::nullopt;
    }
    return prices;
}

saving::Refusal BatchRunner::priceOnlyMarginRefusal(const ListRecord& r, bool ruleZero) {
    const std::optional<SixPrices> prices = priceOnlyPrices(r, ruleZero);
    double exitCost = 0;
    if (!prices || !productPrices(r.integer(F::Codigo), &exitCost))
        return saving::Refusal::None;  // nothing to write, nothing to refuse
    return saving::MarginRefusal(state_.rights, pricing::MarginPercent(exitCost, (*prices)[0]));
}

void BatchRunner::keepPreviousPrices(const RunOptions& options, ListRecord& r) {
    const int code = r.integer(F::Codigo);
    if (options.SalvarPrecos && code == r.integer(F::CodRef)) {
        saving_.SavePreviousPrices(code, runId_);
        r.set(F::Execucao, runId_);
        keptFamilies_.insert(code);
    }
}

PreviewReason BatchRunner::writePrices(const RunOptions& options, ListRecord& r, bool ruleZero,
                                       int row, int count) {
    const int code = r.integer(F::Codigo);
    const int family = familyOf(r);
    // 9.1.
    state_.PrecosGravadosLote = false;
    keepPreviousPrices(options, r);
    // 9.2.
    status("Definindo preços para o código " + std::to_string(code) + " registro " +
           std::to_string(row) + "/" + std::to_string(count));
    const std::optional<SixPrices> prices = priceOnlyPrices(r, ruleZero);
    if (!prices)
        return PreviewReason::NoNewPrice;
    // As the save does: the family checked with its rows locked to the commit, and what the write
    // leaves read before it.
    data::Connection& connection = database_.AIBZEPH;
    data::Transaction t(connection);
    t.start();
    if (const auto seen = seen_.find(family);
        seen != seen_.end() &&
        !saving::StillHolds(seen->second,
                            saving::ReadFamilyState(connection, t, code, family, true))) {
        t.rollback();
        return PreviewReason::ChangedByOther;
    }
    saving_.writers().UpdateSixPrices(t, code, *prices);
    familyLeft(&t, family, saving::ReadFamilyState(connection, t, code, family, false));
    t.commit();
    state_.PrecosGravadosLote = true;
    // 9.5.
    if (r.text(F::Tabela) == "S")
        putIntoTable(r);
    return PreviewReason::None;
}

}  // namespace pravec::batch
