/*
 * Puts the families of a batch list back to the prices stored before a run. Desfazer drives it:
 * the list's rows are reduced to families with their run, PlanUndo reads what was stored for each,
 * RefuseWithoutRights takes out what the user may not change, and after a "Sim" ApplyUndo writes
 * the rest, one transaction per family. KeepLeftState serves the other end: it records the state a
 * run left, which ApplyUndo compares with the current rows so that later changes are not
 * overwritten.
 */
#include "batch/undo.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <exception>

#include "platform/error.h"
#include "pricing/decimal.h"
#include "pricing/utils.h"
#include "saving/writers.h"

namespace pravec::batch {

namespace {

using F = ListField;

// Position is what ties this array to the two below: PreviousPrices::values is filled in this
// order and written back by index. The margin code also relies on it, taking values[0] as preco1
// and values[6] as custo_saida, so a change of order must be made in all three arrays and in those
// indexes.
constexpr const char* kSnapshotColumns[] = {"preco1",      "preco2",       "preco3",
                                            "preco4",      "preco5",       "preco6",
                                            "custo_saida", "custo_filial", "preco_fabrica"};

// Parameters of the product update, in the order of kSnapshotColumns.
constexpr const char* kProductParams[] = {"Vorta1",      "Vorta2",       "Vorta3",
                                          "Vorta4",      "Vorta5",       "Vorta6",
                                          "Custo_Saida", "Custo_Filial", "Preco_Fabrica"};

// Parameters of the calculation record, in the same order under other names: custo_filial, at
// index 7, goes to Vlr_Filial here and to Custo_Filial in the product row.
constexpr const char* kRecordParams[] = {"Vlr_AVista",   "Vlr_30dd",    "Vlr_3060dd",
                                         "Vlr_306090dd", "Vlr_Balcao1", "Vlr_Balcao2",
                                         "Custo_Saida",  "Vlr_Filial",  "Valor_Fabrica"};

// The mark of a restored record in Calculo.calculo_lote.
constexpr const char* kRestoreMark = "D";

std::string codes(const std::vector<int>& list) {
    std::string out;
    for (int c : list)
        out += (out.empty() ? "" : ", ") + std::to_string(c);
    return out;
}

// " 1000002 (promoção restrita), 5000003 (sem permissão para o 50.000)".
std::string refusedText(const std::vector<RefusedFamily>& refused) {
    std::string out;
    for (const RefusedFamily& f : refused) {
        // The first entry brings its own leading space because the callers' text ends in a colon.
        out += (out.empty() ? " " : ", ") + std::to_string(f.code) + " (" +
               std::string(saving::RefusalText(f.reason)) + ")";
    }
    return out;
}

// Only 1 takes the singular; 0 reads as "0 produtos".
std::string plural(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

int UndoPlan::productCount() const {
    int n = 0;
    for (const UndoFamily& f : families)
        n += static_cast<int>(f.rows.size());
    return n;
}

// Rows without a date are skipped, so the result is empty only when no row of the plan has one;
// lastDate is then empty too.
std::optional<platform::Date> UndoPlan::firstDate() const {
    std::optional<platform::Date> d;
    for (const UndoFamily& f : families)
        for (const PreviousPrices& r : f.rows)
            if (r.date && (!d || *r.date < *d))
                d = r.date;
    return d;
}

std::optional<platform::Date> UndoPlan::lastDate() const {
    std::optional<platform::Date> d;
    for (const UndoFamily& f : families)
        for (const PreviousPrices& r : f.rows)
            if (r.date && (!d || *r.date > *d))
                d = r.date;
    return d;
}

// Writes one row per product of the family, inside the caller's transaction, which it neither
// starts nor ends. Prices go out as whole cents, and the rounding matters: 19.99 * 100 is slightly
// below 1999 as a double, and cutting it off would store 19.98.
void KeepLeftState(data::Connection& connection, data::Transaction& transaction,
                   const std::string& run, int family, const saving::FamilyState& left) {
    data::Query q(connection, transaction);
    q.setSql(kKeepLeftSql);
    for (const auto& [code, prices] : left.rows) {
        q.param("codigo").setInt(code);
        q.param("produto").setInt(family);
        q.param("execucao").setString(run);
        // The cents as read from the product row's NUMERIC(15,2), exactly.
        for (std::size_t i = 0; i < prices.size(); ++i)
            q.param("preco" + std::to_string(i + 1)).setScaled(std::llround(prices[i] * 100), -2);
        // The same value goes into each row of the family, so PlanUndo may take it from whichever
        // row it reads last.
        q.param("ultimo").setInt(left.newestEntry);
        q.execSql();
    }
}

// Gives each family once, in the order of its first row in the list. Rows with neither a reference
// nor a code are left out.
std::vector<ListedFamily> ListedFamilies(const std::vector<ListRecord>& rows) {
    std::vector<ListedFamily> families;
    for (const ListRecord& r : rows) {
        // A product with a reference belongs to that family, one without is its own: rows with
        // Codigo 12, CodRef 10 and Codigo 10, CodRef 0 both give family 10.
        const int code = r.integer(F::CodRef) != 0 ? r.integer(F::CodRef) : r.integer(F::Codigo);
        if (code == 0)
            continue;
        auto it = std::find_if(families.begin(), families.end(),
                               [code](const ListedFamily& f) { return f.code == code; });
        if (it == families.end())
            it = families.insert(families.end(), {code, {}});
        // The first run named by a row of the family stands. Rows without one neither clear it nor
        // count, and a different run on a later row is ignored.
        if (it->run.empty())
            it->run = r.text(F::Execucao);
    }
    return families;
}

// Only reads, and ends its transaction before returning, so none of its own stays open while the
// user thinks about the question. A family with no run, or with no stored rows for that run, goes
// to withoutSnapshot.
UndoPlan PlanUndo(data::Database& database, const std::vector<ListedFamily>& families) {
    UndoPlan plan;
    data::Transaction t(database.AIBZEPH);
    t.start(data::TransactionAccess::ReadOnly);
    data::Query q(database.AIBZEPH, t);
    q.setSql(kSnapshotOfFamilySql);
    data::Query left(database.AIBZEPH, t);
    left.setSql(kLeftOfFamilySql);
    for (const auto& [family, run] : families) {
        if (run.empty()) {
            plan.withoutSnapshot.push_back(family);
            continue;
        }
        q.param("produto").setInt(family);
        q.param("execucao").setString(run);
        UndoFamily f{family, {}, {}};
        for (q.open(); !q.eof(); q.next()) {
            PreviousPrices& r = f.rows.emplace_back();
            r.code = q.field("codigo_promocional").asInt();
            if (!q.field("Data").isNull())
                r.date = q.field("Data").asDate();
            // Kept as field values rather than numbers, so that a NULL price is put back as NULL
            // and not as 0.
            for (const char* column : kSnapshotColumns)
                r.values.push_back(q.field(column));
        }
        q.close();
        if (f.rows.empty()) {
            plan.withoutSnapshot.push_back(family);
            continue;
        }
        left.param("produto").setInt(family);
        left.param("execucao").setString(run);
        // With no rows here f.left stays empty, and ApplyUndo then reports the family as changed
        // instead of restoring it.
        for (left.open(); !left.eof(); left.next()) {
            if (!f.left)
                f.left.emplace();
            std::array<double, 6> prices{};
            for (std::size_t i = 0; i < prices.size(); ++i)
                prices[i] = left.field(i + 1).asDouble();
            // Columns are read by position: 0 is the code, 1 to 6 the prices. The typed zero keeps
            // the call on the positional overload, since a bare 0 could also pass for a null name
            // pointer.
            f.left->rows.emplace_back(static_cast<int>(left.field(std::size_t{0}).asInt()), prices);
            f.left->newestEntry = left.field("ultimo_calculo").asInt();
        }
        left.close();
        plan.families.push_back(std::move(f));
    }
    t.commit();
    return plan;
}

// Moves each family that may not be restored from plan.families to plan.refused with its reason;
// the others keep their order. Must run before ApplyUndo, which checks no rights itself.
void RefuseWithoutRights(UndoPlan& plan, data::Database& database, const pricing::Rights& rights) {
    // As a save of the family's product on the sheet: its code, its promotion and its margin (the
    // copies' prices follow from it).
    const auto refusal = [&](const UndoFamily& family) {
        // The first refusal found is the one reported: promotion, then code, then margin.
        saving::Refusal r =
            saving::FamilyRefusal(rights, saving::FamilyPromotion(database, rights, family.code));
        if (r == saving::Refusal::None)
            r = saving::CodeRefusal(rights, family.code);
        for (const PreviousPrices& row : family.rows) {
            // Only the row of the family's own code is tested, and without a first price there is
            // no margin to judge.
            if (r != saving::Refusal::None || row.code != family.code || row.values[0].isNull())
                continue;
            const double cost = row.values[6].isNull() ? 0 : row.values[6].asDouble();
            r = saving::MarginRefusal(rights,
                                      pricing::MarginPercent(cost, row.values[0].asDouble()));
        }
        return r;
    };
    std::vector<UndoFamily> allowed;
    for (UndoFamily& family : plan.families) {
        if (const saving::Refusal r = refusal(family); r != saving::Refusal::None)
            plan.refused.push_back({family.code, r});
        else
            allowed.push_back(std::move(family));
    }
    plan.families = std::move(allowed);
}

// Each family is committed on its own, so a failure leaves the earlier ones restored. The
// UndoStopped thrown then carries the result so far.
UndoResult ApplyUndo(data::Database& database, const UndoPlan& plan, const RestoreMark& mark) {
    UndoResult result;
    result.withoutSnapshot = plan.withoutSnapshot;
    result.refused = plan.refused;
    const platform::DateTime now = platform::now();
    for (const UndoFamily& family : plan.families) {
        // Collected apart from the result until the commit, so that a family that fails halfway
        // adds nothing to the counts.
        std::vector<int> restored;
        std::vector<int> missing;
        try {
            data::Transaction t(database.AIBZEPH);
            // The plan was read before the user answered, so the family is read again here, in the
            // transaction that writes it.
            t.start();
            // Put back only over what the run left; the rows stay locked to the commit.
            if (!family.left ||
                !saving::StillHolds(
                    *family.left,
                    saving::ReadFamilyState(database.AIBZEPH, t, family.code, family.code, true))) {
                t.rollback();
                result.changed.push_back(family.code);
                continue;
            }
            data::Query product(database.AIBZEPH, t);
            data::Query record(database.AIBZEPH, t);
            product.setSql(kRestoreProductRowSql);
            record.setSql(kRestoreRecordSql);
            for (const PreviousPrices& r : family.rows) {
                for (std::size_t i = 0; i < r.values.size(); ++i)
                    product.param(kProductParams[i]) = r.values[i];
                product.param("Codigo").setInt(r.code);
                product.execSql();
                // The product no longer exists: it gets no calculation record, and the rest of the
                // family goes on.
                if (product.rowsAffected() == 0) {
                    missing.push_back(r.code);
                    continue;
                }
                restored.push_back(r.code);
                for (std::size_t i = 0; i < r.values.size(); ++i)
                    record.param(kRecordParams[i]) = r.values[i];
                const double margin =
                    pricing::MarginPercent(r.values[6].isNull() ? 0 : r.values[6].asDouble(),
                                           r.values[0].isNull() ? 0 : r.values[0].asDouble());
                // The record takes units() as hundredths, so the value must carry exactly two
                // decimals; adding a zero of scale 2 is there for a margin with fewer. 25.5
                // becomes 25.50 and is sent as 2550.
                const pricing::Decimal m =
                    pricing::Decimal::fromDouble(margin).rounded(2) + pricing::Decimal(0, 2);
                record.param("Lucro").setScaled(static_cast<std::int64_t>(m.units()), -2);
                // Day and time go to separate parameters, both from the one `now` taken at the
                // start, so all records of an undo carry the same moment.
                record.param("Data").setDateTime({now.date, 0, 0, 0});
                record.param("Hora").setTime({now.hour, now.minute, now.second});
                record.param("Usuario").setString(mark.userName);
                record.param("calculo_lote").setString(kRestoreMark);
                record.param("arquivo").setString(saving::ArquivoText(mark.file));
                record.param("Codigo").setInt(r.code);
                record.execSql();
            }
            t.commit();
        } catch (const std::exception& e) {
            result.complete = false;
            throw UndoStopped("O desfazer parou na família " + std::to_string(family.code) + ": " +
                                  e.what() +
                                  "\rEssa família e as seguintes ficaram como estavam; " +
                                  plural(static_cast<int>(result.restored.size()),
                                         "produto já voltou", "produtos já voltaram") +
                                  " aos preços anteriores.",
                              result);
        }
        result.restored.insert(result.restored.end(), restored.begin(), restored.end());
        // Listed even when all its products turned out to be missing.
        result.families.push_back(family.code);
        result.missing.insert(result.missing.end(), missing.begin(), missing.end());
    }
    return result;
}

// Returns nothing when the undo is turned down at the start or not confirmed. When no family can
// be restored it still returns a result, with the reasons and no restored products. An UndoStopped
// from ApplyUndo passes through to the caller.
std::optional<UndoResult> Desfazer(toolkit::Dialogs& dialogs, data::Database& database,
                                   const std::vector<ListRecord>& rows, const std::string& store,
                                   const RestoreMark& mark, const pricing::Rights& rights) {
    if (!rights.PermCalculo) {
        dialogs.error(saving::kNoCalculationRight);
        return std::nullopt;
    }
    if (rows.empty()) {
        dialogs.information("A lista está vazia: não há o que desfazer.");
        return std::nullopt;
    }
    // A single row of another store stops the whole undo, because the codes are looked up in the
    // database of the chosen store only.
    for (const ListRecord& r : rows) {
        if (r.text(F::Empresa) != store) {
            dialogs.error("Desfazer não realizado: a lista tem produtos da loja \"" +
                          r.text(F::Empresa) + "\" e a loja escolhida é " + store +
                          ".\rNada foi alterado.");
            return std::nullopt;
        }
    }
    UndoPlan plan = PlanUndo(database, ListedFamilies(rows));
    RefuseWithoutRights(plan, database, rights);
    if (plan.families.empty()) {
        dialogs.information(
            (plan.refused.empty()
                 ? std::string("Nenhuma família da lista tem preço anterior guardado pela última "
                               "execução da lista")
                 : "Nenhuma família da lista pode voltar aos preços anteriores:" +
                       refusedText(plan.refused)) +
            ": nada foi alterado.");
        UndoResult nothing;
        nothing.withoutSnapshot = plan.withoutSnapshot;
        nothing.refused = plan.refused;
        return nothing;
    }
    std::string question = "Voltar " + plural(plan.productCount(), "produto", "produtos") + " (" +
                           plural(static_cast<int>(plan.families.size()), "família", "famílias") +
                           ") aos preços guardados";
    // Testing `first` is enough, as both dates exist or neither does. One day gives "em" and the
    // date, several give "de" the first "a" the last.
    if (const auto first = plan.firstDate(), last = plan.lastDate(); first) {
        question += *first == *last ? " em " + platform::formatDate(*first)
                                    : " de " + platform::formatDate(*first) + " a " +
                                          platform::formatDate(*last);
    }
    question += "?";
    // Refused families are not mentioned in the question; they appear in the final report.
    if (!plan.withoutSnapshot.empty())
        question += "\r" +
                    plural(static_cast<int>(plan.withoutSnapshot.size()),
                           "família da lista não tem", "famílias da lista não têm") +
                    " preço anterior guardado pela última execução da lista e não " +
                    (plan.withoutSnapshot.size() == 1 ? "será alterada." : "serão alteradas.");
    // "Não" is the default button, and any answer other than "Sim" leaves the database untouched.
    if (dialogs.message(question, toolkit::MessageType::Confirmation, toolkit::Buttons::YesNo,
                        "Desfazer", toolkit::Button::No) != toolkit::Button::Yes)
        return std::nullopt;

    UndoResult result = ApplyUndo(database, plan, mark);
    std::string report =
        plural(static_cast<int>(result.restored.size()), "produto voltou", "produtos voltaram") +
        " aos preços anteriores.";
    if (!result.withoutSnapshot.empty())
        report += "\rSem preço anterior guardado pela última execução (não alterados): " +
                  codes(result.withoutSnapshot);
    if (!result.missing.empty())
        report += "\rNão existem mais no cadastro: " + codes(result.missing);
    if (!result.refused.empty())
        report += "\rSem permissão (não alterados):" + refusedText(result.refused);
    if (!result.changed.empty())
        report += "\rAlterados por outro usuário depois da execução (não alterados): " +
                  codes(result.changed);
    dialogs.information(report, "Desfazer");
    return result;
}

}  // namespace pravec::batch
