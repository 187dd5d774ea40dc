#pragma once
// Saving a calculation: "Gravar (F5)" (btGravar), the F5 key and the batch run turn the finished
// sheet into rows of the store database the main connection is on. The save refuses codes and
// users that may not be saved, checks the prices against the product's minimum prices (those it
// is about to derive for the 50.000 and 70.000 copies as well), updates the family's CAT, then
// writes the product row and its calculation record table by table, in the order NORMAL, 50.000,
// 80.000, 60.000, 70.000, 90.000, the copies' prices derived from the normal cash price; then it
// removes the discontinued 90.000 and 'NULO' entries from the promotion table, and at FERNOG it
// switches the sheet to the 50.000 copy with its out-of-state prices, ready to be saved again.
//
// A save is one read-write transaction on the main connection: every statement of it (the CAT,
// the product rows, the calculation records, the promotion rows, the clean-up) runs there, and
// it commits once at the end. An error anywhere rolls it all back, so the family stays exactly as
// it was, and goes on to the window's error handler (a row that another clerk's transaction holds
// past the lock timeout: "O produto N da loja L está sendo gravado por outro usuário; tente de
// novo."); the sheet is left as it was, for the next
// save. The copies' sale quantities come from the promotion panel's boxes (eQde501 ... eQde80),
// found by name; a window without them writes quantities of 0.
//
// Within a preview of the batch (data::Database::Preview) the same save runs and its commit
// keeps the writes in the preview's transaction, which the preview's end rolls back; only the
// clean-up of the promotion table is taken back at once (a savepoint), for it touches every
// promotion row of the store and would keep them from every other clerk while the preview lasts.
//
// Before it writes, the save checks in its own transaction that the family still holds what the
// sheet loaded (family_state.h): when another clerk or a batch changed it since, it writes
// nothing and asks "O produto N foi alterado por USUÁRIO às HH:MM depois de carregado. Carregar
// de novo?" (Yes, the default, loads the product again); in a batch it asks nothing and the row is
// not saved.
//
// Cost: one statement per written row and record (a product with all five copies: the CAT when it
// changed, twelve writes and the clean-up), the two reads of the family's check and the two of
// what it leaves, one commit.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "data/database.h"
#include "pricing/sheet.h"
#include "saving/family_state.h"
#include "saving/table_write.h"
#include "saving/writers.h"
#include "toolkit/status_line.h"

namespace pravec::saving {

// The promotion table's clean-up at the end of a save (at ZMA-1 its own).
inline constexpr const char* kCleanUpSql =
    "Delete From Tabela Where promocao in ('90000', 'NULO') ";
inline constexpr const char* kCleanUpZma1Sql = "Delete From Tabela Where promocao in ('NULO') ";

// Within a preview, the savepoint before the clean-up and the return to it.
inline constexpr const char* kCleanUpSavepointSql = "SAVEPOINT limpeza_tabela";
inline constexpr const char* kCleanUpTakenBackSql = "ROLLBACK TO SAVEPOINT limpeza_tabela";

class Saving {
  public:
    // What a save asks of the other modules of the window, which the window connects (one
    // virtual call a step).
    class SaveSteps {
      public:
        // The promotion table's row of a copy that the save writes (the 50.000 copy while the
        // batch has written the row's prices, the 70.000 copy also when the product enters the
        // promotions), in the save's transaction.
        virtual void UpsertPromotionRow(data::Transaction& transaction, const TableWrite& row) = 0;
        // The save has committed: the sheet still shows what was written (the FERNOG
        // out-of-state step, which loads the 50.000 copy, comes after it).
        virtual void Saved() = 0;

      protected:
        ~SaveSteps() = default;
    };

    // Binds the click of btGravar. The status line tells of the save under way and is hidden
    // when the save ends or fails.
    Saving(pricing::CalculationSheet& sheet, data::Database& database, toolkit::StatusLine& status,
           SaveSteps& steps);

    // The Save button: clears the batch file and marking, then saves.
    void btGravarClick(toolkit::Control& sender);
    // The whole save (no arguments, no result: the sheet is its input; rows, messages and the
    // sheet's state are its output).
    void SaveCalculation();

    // The product family on the sheet as loaded (see family_state.h): a save writes only over
    // what it still holds. Called at the end of every load.
    void RememberFamily();
    // The last save wrote nothing because the family had changed since it was loaded.
    bool familyChanged() const { return familyChanged_; }
    // The family on the sheet as its load found it, or as the last save left it (read before the
    // commit); none before a load.
    const std::optional<FamilyState>& family() const { return family_; }

    // Before a batch overwrites a family's prices: keeps the current prices and costs of the
    // normal product and its copies (or of the one row of another code) in preco_anterior, in one
    // transaction of its own, marked with the batch run `run` that keeps them (its moment). Leaves
    // "Salvando preço anterior" on the status line.
    void SavePreviousPrices(int code, const std::string& run);

    Writers& writers() { return writers_; }
    // The saves that wrote (reached their commit) since the module was made; a save that
    // refused wrote nothing.
    std::size_t saveCount() const { return saves_; }
    // The statements the saves and writers have run since the module was made.
    std::size_t statementCount() const { return statements_ + writers_.statementCount(); }

  private:
    struct Reading;

    // The save itself (SaveCalculation names the product of a row held by another clerk), in the
    // steps below.
    void save();
    // The code, its table, the sheet's prices and what the copies' prices follow from.
    Reading readSheet() const;
    // Each of these shows its own message and stops the save before anything is written: the
    // rights that the batch checks too (saving/rights.h), the retired 70 000 and 90 000 codes,
    // the product's minimum prices (also of the copies the save is about to derive), a negative
    // margin.
    bool rightsAllow(int code);
    bool retiredTable(int code);
    bool minimumPricesHold(Reading& sheet);
    bool marginAllowed();
    // The promotion panel's code labels of the copies the family lacks read "0".
    void clearAbsentCopyLabels();
    // Whether the family still holds what the sheet loaded; when not, the transaction is rolled
    // back and the clerk asked whether to load it again.
    bool familyUnchanged(data::Transaction& transaction, int code);
    // The family's CAT, when the sheet changed it.
    void writeCat(data::Transaction& transaction);
    // The rows of the price tables, in the order the save writes them. A copy's row is written
    // for the normal product's copy that the family has, or for the copy on the sheet itself.
    static bool writesCopy(const Reading& sheet, const std::string& copyCode,
                           std::string_view table);
    void writeNormal(data::Transaction& transaction, const Reading& sheet);
    void write50000And80000(data::Transaction& transaction, const Reading& sheet);
    void write60000(data::Transaction& transaction, Reading& sheet);
    void write70000(data::Transaction& transaction, const Reading& sheet);
    void write90000(data::Transaction& transaction, const Reading& sheet);
    // Takes the discontinued 90 000 and 'NULO' entries out of the promotion table.
    void cleanUpPromotionTable(data::Transaction& transaction);
    // A quantity box of the promotion panel; 0 where the window has none.
    int quantity(const char* box) const;
    // Loads the product `code` again, as the clerk would.
    void reload(int code);
    // Writes the product row and its calculation record.
    void writeRow(data::Transaction& transaction, const TableWrite& row);
    // At FERNOG: the 50.000 copy on the sheet with its out-of-state prices. True when the sheet
    // was switched (the save ends there).
    bool OutOfStateStep();
    void status(const std::string& text) { status_.ShowStatus(text); }

    pricing::CalculationSheet& sheet_;
    pricing::WindowState& state_;
    toolkit::Form& form_;
    data::Database& database_;
    toolkit::StatusLine& status_;
    SaveSteps& steps_;
    Writers writers_;
    std::size_t statements_ = 0;
    std::size_t saves_ = 0;
    // The family as the last load found it or the last save left it, and its product's code.
    std::optional<FamilyState> family_;
    int familyCode_ = 0;
    int familyReference_ = 0;
    bool familyChanged_ = false;
};

}  // namespace pravec::saving
