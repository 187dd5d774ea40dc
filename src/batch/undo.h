#pragma once
// "Desfazer": puts back the prices that a batch run kept before it changed them. A run with
// "Guardar Preço Anterior" keeps, before it writes a normal product, the current prices and costs
// of the product and of all its promotional copies in preco_anterior (SavePreviousPrices, one row
// per product row, the latest winning), each marked with the run (its moment), which the row of
// the list names in Execucao. Undoing a list gives every family of the list (the rows' CodRef)
// back what the list's last run kept of it, and only that: the six prices, the exit cost, the
// branch value and the factory value of each product row, in one transaction per family, so a
// family is either wholly put back or left as it was. A family that run kept nothing of (no
// Execucao, or a snapshot another run has replaced since) is left alone and named in the report;
// an older snapshot of it is never reached.
//
// The calculation record (Calculo) of each restored row is brought in line with what it was
// restored to: the six prices, the exit cost, the margin over the cash price, the factory and
// branch values, who restored it and when; its entry data, taxes and dollar quotations stay, for
// they are what the next load of the product copies into the sheet, and the batch did not change
// them. The record is marked as a restore: calculo_lote "D" (a batch's record has "S", a clerk's
// save none) and arquivo the list's file; the trail log_calculo gets its row through the
// record's trigger. A row that has no calculation record (a product never calculated, priced by a
// price-only run) gets none. Stock and everything else of the product row stay as they are.
//
// Nothing is put back over another's change: the run records, beside what it kept, what it left
// the family with (preco_posterior: each row's six prices and the family's newest calculation
// trail entry, read before the run's commit); the undo checks the family against it first thing
// in the family's transaction, its rows locked (saving/family_state.h). A family that another
// clerk or batch changed since, or whose run left no such record, is left as it is and named.
//
// Only a list of the store the connection is on is undone: every row must carry that store in
// Empresa. Before anything is written the clerk sees how many products go back, and from which
// day their kept prices are; "Não" writes nothing.
//
// Cost: two reads per family (the snapshot and what the run left, one statement each, prepared
// once), then per family one transaction with the check of the family (two statements) and two
// statements per product row (the product row and its record), one commit; the run pays one
// statement per product row of a family whose prices it kept, to record what it left.
// No load of the sheet and no visit to another database. With forced writes the commits are most
// of it: a hundred families of a demo installation take about 2 ms each, a few times the same
// statements committed once (bench_undo).

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "batch/list_record.h"
#include "data/database.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "pricing/window_state.h"
#include "saving/family_state.h"
#include "saving/rights.h"
#include "toolkit/dialogs.h"

namespace pravec::batch {

// The undo's statements: the reads of a family's snapshot and of what the run left it with, the
// record of what a run left (KeepLeftState), and the two writes of a restored row: its prices and
// costs, and its calculation record (what it was restored to, who and when, marked "D").
inline constexpr const char* kSnapshotOfFamilySql =
    "select codigo_promocional, Data, preco1, preco2, preco3, preco4, preco5, preco6, "
    "custo_saida, custo_filial, preco_fabrica from preco_anterior where produto = :produto and "
    "execucao = :execucao order by codigo_promocional";
inline constexpr const char* kLeftOfFamilySql =
    "select codigo_promocional, preco1, preco2, preco3, preco4, preco5, preco6, ultimo_calculo "
    "from preco_posterior where produto = :produto and execucao = :execucao order by "
    "codigo_promocional";
inline constexpr const char* kKeepLeftSql =
    "update or insert into preco_posterior (codigo_promocional, produto, execucao, preco1, "
    "preco2, preco3, preco4, preco5, preco6, ultimo_calculo) values (:codigo, :produto, "
    ":execucao, :preco1, :preco2, :preco3, :preco4, :preco5, :preco6, :ultimo) matching "
    "(codigo_promocional)";
inline constexpr const char* kRestoreProductRowSql =
    "Update Produtos Set Vorta1 = :Vorta1, Vorta2 = :Vorta2, Vorta3 = :Vorta3, Vorta4 = :Vorta4, "
    "Vorta5 = :Vorta5, Vorta6 = :Vorta6, Custo_Saida = :Custo_Saida, Custo_Filial = "
    ":Custo_Filial, Preco_Fabrica = :Preco_Fabrica Where Codigo = :Codigo";
inline constexpr const char* kRestoreRecordSql =
    "Update Calculo Set Data = :Data, Hora = :Hora, Usuario = :Usuario, Vlr_AVista = "
    ":Vlr_AVista, Vlr_30dd = :Vlr_30dd, Vlr_3060dd = :Vlr_3060dd, Vlr_306090dd = :Vlr_306090dd, "
    "Vlr_BALCAO1 = :Vlr_Balcao1, Vlr_BALCAO2 = :Vlr_Balcao2, Custo_Saida = :Custo_Saida, "
    "Vlr_Filial = :Vlr_Filial, Valor_Fabrica = :Valor_Fabrica, Lucro = :Lucro, calculo_lote = "
    ":calculo_lote, arquivo = :arquivo Where Codigo = :Codigo";

// One product row's kept prices and costs (a row of preco_anterior).
struct PreviousPrices {
    int code = 0;                        // the product row (codigo_promocional)
    std::optional<platform::Date> date;  // the day they were kept (none when not recorded)
    // Vorta1 ... Vorta6, Custo_Saida, Custo_Filial, Preco_Fabrica as they were (null stays null).
    std::vector<data::Value> values;
};

struct UndoFamily {
    int code = 0;  // the normal product's code
    std::vector<PreviousPrices> rows;
    // What the run left the family with; none when it recorded nothing.
    std::optional<saving::FamilyState> left;
};

// A family that the user's rights keep from being put back, and why.
struct RefusedFamily {
    int code = 0;
    saving::Refusal reason = saving::Refusal::None;
};

// What an undo will do: the families with a snapshot, and those without.
struct UndoPlan {
    std::vector<UndoFamily> families;
    std::vector<int> withoutSnapshot;
    std::vector<RefusedFamily> refused;
    int productCount() const;
    // The first and last day of the kept prices; none when no day was recorded.
    std::optional<platform::Date> firstDate() const;
    std::optional<platform::Date> lastDate() const;
};

struct UndoResult {
    std::vector<int> restored;           // product rows put back, family by family
    std::vector<int> families;           // families put back
    std::vector<int> withoutSnapshot;    // listed families without kept prices: unchanged
    std::vector<int> missing;            // kept rows whose product row no longer exists
    std::vector<RefusedFamily> refused;  // listed families the user may not put back: unchanged
    std::vector<int> changed;  // families changed since the run (or without its record): unchanged
    // False when the undo stopped on an error: the lists hold what was put back before it.
    bool complete = true;
};

// The error of an undo that stopped at a family, with what was put back before it.
class UndoStopped : public Error {
  public:
    UndoStopped(const std::string& message, UndoResult done)
        : Error(message), done_(std::move(done)) {}
    const UndoResult& done() const { return done_; }

  private:
    UndoResult done_;
};

// Who restores, and the file named in the records.
struct RestoreMark {
    std::string userName;
    std::string file;
};

// Records in `transaction` what the batch run `run` left the family `family` with, one row per
// product row (the latest record of a row winning).
void KeepLeftState(data::Connection& connection, data::Transaction& transaction,
                   const std::string& run, int family, const saving::FamilyState& left);

// A family of a list and the run that kept its prices (empty: none did).
struct ListedFamily {
    int code = 0;
    std::string run;
};

// The families of `rows` (each row's CodRef, its Codigo when CodRef is empty), in list order,
// each once, with the Execucao of its rows.
std::vector<ListedFamily> ListedFamilies(const std::vector<ListRecord>& rows);

// Reads what each family's run kept from the database the connection is on; writes nothing. A
// family without a run is not read.
UndoPlan PlanUndo(data::Database& database, const std::vector<ListedFamily>& families);

// Takes out of the plan the families whose prices the user could not save in the window, as a
// save of the family's own product (a restricted promotion, a code of the 50 000 table, a kept
// cash price whose margin is not above 0, each without its right: saving/rights.h), into
// `refused`; a family is put back whole or not at all.
void RefuseWithoutRights(UndoPlan& plan, data::Database& database, const pricing::Rights& rights);

// Puts every family of the plan back, one transaction per family, but for those changed since
// their run (into `changed`). An error stops at its family:
// the families before stay put back, that one and the ones after stay as they were, and an
// UndoStopped goes on naming the family and carrying what was put back before it.
UndoResult ApplyUndo(data::Database& database, const UndoPlan& plan, const RestoreMark& mark);

// The whole command: refuses an empty list and a list of another store than `store` (the store
// code as lists write it), reads the plan, asks the clerk with the number of products and the
// day of their prices, puts them back and reports what was restored and which families had no
// kept prices. A list none of whose families has kept prices is told so and returns with nothing
// restored. The families the user's rights refuse are named with the reason and left alone.
// Nullopt when it was refused or answered "Não" (nothing written).
std::optional<UndoResult> Desfazer(toolkit::Dialogs& dialogs, data::Database& database,
                                   const std::vector<ListRecord>& rows, const std::string& store,
                                   const RestoreMark& mark, const pricing::Rights& rights);

}  // namespace pravec::batch
