#pragma once
// The run of "Automático": the list that the batch window was left with walks row by row through
// the writers and the calculation sheet. Each row first writes its promotion flags, purchase
// flags, origin, leaves or enters its promotion table and gets its sale quantity; then, with
// prices to apply, either the sheet is driven as a clerk drives it (the code typed, the focus
// moved through the entry fields, which loads the product and runs the store's pipeline, the new
// prices put into the price fields, which derives the others) and the ordinary save writes it,
// or, in price-only mode, the prices go straight into the product row. Every row ends "SIM" or
// "NÃO" in Calculado. At the end the list with each row's margin and exit cost is written to
// CalcTemp.xml and shown in a second batch window.
//
// A row writes only into the store the list was made for: a list whose first row is another
// store's writes nothing ("Cálculo não realizado."), a later row of another store is skipped and
// ends "NÃO". A row whose save did not write (a refusal of the save) ends "NÃO" as well. A row the
// user's rights refuse writes nothing at all, also one whose margin only the sheet finds (a run
// that allows negative margins, a user who may not save them): its sheet is filled first, before
// any write, with the product as the row's writes will leave it (the origin the row gives its
// family, which changes the store's taxes).
//
// No row writes over another's change (saving/family_state.h): before any of its writes a row
// with prices to apply reads its family and checks it against the six prices its list was loaded
// with or, for a family the run met before, against what the run read or left of it (its own
// writes are no change); the save and the price-only write check again with the rows locked. A
// row that meets a change ends "NÃO" with the reason "alterado por outro usuário" and writes
// nothing, and so does every later row of that family. For a family whose previous prices it
// kept, the run records what it left (batch/undo.h), for the undo to check.
//
// An error (of the sheet, a writer or the save) stops the run at its row: the rows before keep
// what they wrote, the failing row's save is rolled back whole (a save is one transaction), and
// CalcTemp.xml is written with the rows processed so far, the failing row "NÃO" (or "?" with the
// reason "confirmação perdida: confira" when its commit's answer was lost) and the rows not
// reached as they were; then the error goes on to the window's error handler, and the main
// window is left as after a run (progress bar hidden, footer back, focus in the code).
//
// Cost per row, besides the load and the save of a calculated row (the sheet's own): one
// statement in a transaction of its own for each of the flags, purchase flags, origin, table exit,
// table entry and quantity that the row carries, each prepared once per attachment (the texts
// bind every value, so a run of any length prepares each text once); in price-only mode one
// statement for the prices and, when previous prices are kept, the family's read and one write
// per product row; the check of the family, two reads a row, four more in a price-only row's
// write, one statement per product row of a family whose prices were kept. A calculated row that
// may meet a margin the user may not save (negative margins allowed by the run, not by the
// user's rights) loads its product twice; the first load takes the row's origin from the row,
// without a statement. No new attachment.

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "batch/batch_command.h"
#include "batch/preview.h"
#include "data/database.h"
#include "pricing/sheet.h"
#include "saving/rights.h"
#include "saving/save_calculation.h"
#include "toolkit/application.h"

namespace pravec::batch {

// Each row of a preview is taken back as it ends, at this savepoint of the preview's transaction.
inline constexpr const char* kPreviewRowSql = "SAVEPOINT linha_simulacao";
inline constexpr const char* kPreviewRowTakenBackSql = "ROLLBACK TO SAVEPOINT linha_simulacao";

// The run's writes of a row's origin (to its family) and of its quantities.
inline constexpr const char* kOriginUpdateSql =
    "Update produtos set origem_produto = :origem where codigo_referencia = :codigo";
inline constexpr const char* kQuantityUpdateSql =
    "Update Produtos Set        Quant1 = :Quantidade,    Quant2 = :Quantidade,    Quant3 = "
    ":Quantidade,    Quant4 = :Quantidade   Where Codigo = :Codigo";

class BatchRunner {
  public:
    // The main window's own controls that a run works on: the window makes them and fills this
    // once (a test may make them on a form of its own).
    struct View {
        toolkit::Control& eRodape;   // "Exibir rodapé": off while the run lasts, no footer per row
        toolkit::Control& Label8;    // the status label: the row being calculated
        toolkit::Control& btGravar;  // the save button, enabled for each row's save
    };

    // Adds the progress bar eProgressBar (hidden) to the main window's form of `sheet`.
    BatchRunner(toolkit::Application& app, data::Database& database,
                pricing::CalculationSheet& sheet, const View& view, saving::Saving& saving,
                BatchCommand& command);

    // Steps 5 onwards of "Automático" on the list the batch window was left with: the question,
    // the store check, the row loop, CalcTemp.xml and the result view.
    void Executar(BatchRun& run);

    // "Simular": the list run as Executar runs it (from the store check on, without the
    // question), every write of it in one transaction of the store database that is rolled back
    // at the end (data::Database::Preview), so that nothing of it stays in any database; each
    // row's writes are taken back as the row ends (a savepoint), so the preview holds no row of
    // the database past the row that wrote it, and every row starts from the database as it is
    // (a family met twice is computed from its unchanged state each time). Then the result view
    // (PreviewView, highlighting rows whose margin would be negative or whose price would fall by
    // more than `maxDropPercent`). The list, CalcTemp.xml and the batch flags stay as they were.
    // Returns the rows' results (none when the list is another store's). An error ends the
    // preview at its row (rolled back all the same) and goes on to the caller.
    //
    // Cost against the run: two reads per row (the product row's prices before and after) and
    // two statements per row for its savepoint, and one transaction start and one rollback for
    // the whole preview instead of a start and a commit per write (no synchronous write of the
    // database).
    std::vector<PreviewRow> Simular(const BatchRun& run, double maxDropPercent);

    // The rows of the last Executar as they ended (also when it stopped on an error); none before.
    const std::optional<std::vector<ListRecord>>& lastRun() const { return lastRun_; }

    // After each row, with its number (from 1), the row count and the row as it ended.
    std::function<void(int, int, const ListRecord&)> RowDone;
    // Each preview's result view before it is shown.
    std::function<void(PreviewView&)> PreviewShown;

  private:
    // Processes row `i` of the list; the row as it ends is stored in the list. Returns why it
    // ended "NÃO" (None when "SIM").
    PreviewReason processRow(BatchRun& run, int i);
    // Drives the sheet for a row in calculate mode; None when the row was saved.
    PreviewReason calculate(const RunOptions& options, ListRecord& r, bool ruleZero, int row,
                            int count);
    // Steps 8.4 to 8.11: the product loaded into the sheet and the row's prices put into its
    // fields, as a clerk does it; the sheet then shows the row's margin. Writes nothing.
    void fillSheet(const RunOptions& options, const ListRecord& r, bool ruleZero);
    // The rows from the first to the last, with the progress bar: `before` each row (its index),
    // then what it ended with to RowDone and `after`.
    void loop(BatchRun& run, const std::function<void(int)>& before,
              const std::function<void(int, PreviewReason)>& after);
    // The six prices a price-only row writes; none when it writes none.
    std::optional<SixPrices> priceOnlyPrices(const ListRecord& r, bool ruleZero) const;
    // Why the user may not write a price-only row's cash price (its margin over the product row's
    // exit cost); one read of the product row.
    saving::Refusal priceOnlyMarginRefusal(const ListRecord& r, bool ruleZero);
    // Writes a price-only row's prices; None when prices were written.
    PreviewReason writePrices(const RunOptions& options, ListRecord& r, bool ruleZero, int row,
                              int count);
    // Whether the row's family still holds what was seen of it: the list's prices of the row's
    // product for a family the run has not met yet, else what the run read or left of it. Reads
    // the family (two statements); a family found changed stays so for the rest of the run.
    bool asSeen(const ListRecord& r);
    // A row's write left the family so, as read before its commit: a later row of the family is
    // checked against it, and so is the undo of a run that kept the family's prices (recorded in
    // `transaction`, the write's own, or in one of its own after a save).
    void familyLeft(data::Transaction* transaction, int family, const saving::FamilyState& left);
    // "Guardar Preço Anterior": a normal product's row keeps its family's prices, marked with this
    // run, and names the run in Execucao.
    void keepPreviousPrices(const RunOptions& options, ListRecord& r);
    void putIntoTable(const ListRecord& r);
    void status(const std::string& text);
    // A run (or preview) begins: its moment, nothing seen of any family yet.
    void startRun();
    // The main window as after a run: progress bar hidden, flags cleared, footer back.
    void finish();
    // The product row's six prices, exit cost and name as the connection sees them; none without
    // the row.
    std::optional<SixPrices> productPrices(int code, double* exitCost = nullptr,
                                           std::string* name = nullptr);

    toolkit::Application& app_;
    data::Database& database_;
    pricing::CalculationSheet& sheet_;
    pricing::WindowState& state_;
    toolkit::Form& form_;
    View view_;
    saving::Saving& saving_;
    BatchCommand& command_;
    toolkit::Control* eProgressBar_ = nullptr;
    std::optional<std::vector<ListRecord>> lastRun_;
    // The moment the run (or preview) started, which marks the prices it keeps.
    std::string runId_;
    // What the run has seen of each family (by its reference code): as a row of it first read it
    // or as the run's last write left it; the families found changed by another; the families
    // whose previous prices the run kept.
    std::map<int, saving::FamilyState> seen_;
    std::set<int> changedFamilies_;
    std::set<int> keptFamilies_;
};

}  // namespace pravec::batch
