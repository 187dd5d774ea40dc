#pragma once
// The list of changed prices: after a run (or from a preview), the products whose prices changed,
// with their code, name and table, each of the six prices before and after (cash, 30, 30/60 and
// 30/60/90 days, counter I and II) and the change of the cash price in percent, for relabelling
// the shelves and for the head office's review. It is saved in the list folder as an .xlsx
// workbook or as a .csv text.
//
// Both files are written as workbook::WriteTable writes a table (see workbook/table_file.h): the
// .csv for spreadsheet programs in Portuguese, no text run as a formula, no half file left.
//
// The input is a plain row per product (PriceChange), which a run, a preview or the list after a
// run fills: PricesAfterRun takes the prices a list row had when it was listed (Preco1 ... Preco6)
// as the old ones and the product row's prices in the database as the new ones.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "batch/list_record.h"
#include "data/database.h"
#include "platform/clock.h"
#include "toolkit/dialogs.h"

namespace pravec::batch {

struct PriceChange {
    int code = 0;
    std::string name;
    std::string table;  // "NORMAL", "50.000" ... "90.000"
    // cash, 30 days, 30/60 days, 30/60/90 days, counter I, counter II
    std::array<double, 6> before{};
    std::array<double, 6> after{};

    // Some price differs by a cent or more.
    bool changed() const;
    // The cash price's change in percent, to two decimals; none when the old cash price is 0.
    std::optional<double> cashChangePercent() const;
};

// The rows of `store` in the list, each with the prices it was listed with and the prices its
// product row has now in the database the connection is on. A row whose product no longer exists
// is left out. One statement (prepared once) per row, in one read-only transaction.
std::vector<PriceChange> PricesAfterRun(data::Database& database,
                                        const std::vector<ListRecord>& rows,
                                        const std::string& store);

// Writes the rows whose prices changed, in their order, to `path`: a .csv when its extension is
// ".csv" (in any case), otherwise an .xlsx workbook. Returns how many rows it wrote. Raises Error
// when the file cannot be written.
int SaveChangedPrices(const std::vector<PriceChange>& rows, const std::filesystem::path& path);

// The name the list of changes is offered under: "Alteracoes_yyyymmdd_hhmm.xlsx".
std::string ChangedPricesFileName(const platform::DateTime& when);

// The batch window's command: the rows of `store` whose prices changed since they were listed,
// saved under the name the clerk gives (".xlsx" when it has no extension of its own, ".csv" for
// the text) in `folder`. Tells when no price changed, refuses a name with a folder in it, and says
// where the file went. Returns the file written, or nullopt.
std::optional<std::filesystem::path> ListaDeAlteracoes(toolkit::Dialogs& dialogs,
                                                       data::Database& database,
                                                       const std::vector<ListRecord>& rows,
                                                       const std::string& store,
                                                       const std::filesystem::path& folder);
// The same command for changes already known (a preview's, PreviewChanges).
std::optional<std::filesystem::path> ListaDeAlteracoes(toolkit::Dialogs& dialogs,
                                                       const std::vector<PriceChange>& changes,
                                                       const std::filesystem::path& folder);

}  // namespace pravec::batch
