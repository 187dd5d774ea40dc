/*
 * Compares the prices a list was made with against the prices now in the database and saves the
 * products that differ as a table. PricesAfterRun builds one PriceChange per matching list row,
 * changed() picks those worth writing, and tableOf lays them out under titles(). The
 * ListaDeAlteracoes overloads put the dialogs around this; the one taking rows reads the database
 * first and then calls the other. Whether a price changed is decided in whole cents.
 */
#include "batch/changed_prices.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "platform/error.h"
#include "pricing/decimal.h"
#include "saving/price_rows.h"
#include "saving/product_prices.h"
#include "workbook/table_file.h"

namespace pravec::batch {

namespace {

using F = ListField;

// The titles of the columns, in order: code, name, table, then each price before and after, the
// cash price's change beside it.
constexpr const char* kPriceNames[] = {"À vista",  "30 dias",  "30/60 dias",
                                       "30/60/90", "Balcão I", "Balcão II"};
constexpr const char* kChangeTitle = "Dif. % à vista";

// Gives 16 titles: three for the product, twelve for the six price pairs and one for the cash
// change, which follows the first pair. tableOf must add its cells in the same order.
std::vector<std::string> titles() {
    std::vector<std::string> t{"Código", "Produto", "Tabela"};
    for (std::size_t i = 0; i < 6; ++i) {
        t.push_back(std::string(kPriceNames[i]) + " anterior");
        t.push_back(std::string(kPriceNames[i]) + " novo");
        if (i == 0)
            t.push_back(kChangeTitle);
    }
    return t;
}

// Rounds instead of truncating, because 19.99 * 100 comes out slightly below 1999 as a double and
// would lose a cent.
long cents(double v) {
    return std::lround(v * 100);
}

workbook::Table tableOf(const std::vector<const PriceChange*>& rows) {
    using workbook::TableCell;
    workbook::Table table{"Alterações", titles(), {}, {{1, 1, 45}, {3, 15, 14}}};
    for (const PriceChange* r : rows) {
        auto& row = table.rows.emplace_back();
        row.push_back(TableCell::Integer(r->code));
        row.push_back(TableCell::Text(r->name));
        row.push_back(TableCell::Text(r->table));
        for (std::size_t i = 0; i < 6; ++i) {
            row.push_back(TableCell::Money(r->before[i]));
            row.push_back(TableCell::Money(r->after[i]));
            if (i == 0) {
                const auto change = r->cashChangePercent();
                // A row without a percentage still gets an empty cell, so that the prices after it
                // stay under their titles.
                row.push_back(change ? TableCell::Money(*change) : TableCell{});
            }
        }
    }
    return table;
}

}  // namespace

// Comparing cents keeps differences in the last binary digits of a double from listing a product
// whose price is the same on the label.
bool PriceChange::changed() const {
    for (std::size_t i = 0; i < 6; ++i)
        if (cents(before[i]) != cents(after[i]))
            return true;
    return false;
}

std::optional<double> PriceChange::cashChangePercent() const {
    // Tested in cents, so an old price that rounds to 0,00 is not used as a divisor either.
    if (cents(before[0]) == 0)
        return std::nullopt;
    // Negative for a price that fell: from 40 to 30 gives -10 * 100 / 40 = -25.
    const double percent = (after[0] - before[0]) * 100 / before[0];
    return pricing::Decimal::fromDouble(percent).rounded(2).toDouble();
}

std::vector<PriceChange> PricesAfterRun(data::Database& database,
                                        const std::vector<ListRecord>& rows,
                                        const std::string& store) {
    std::vector<PriceChange> out;
    data::Transaction t(database.AIBZEPH);
    t.start(data::TransactionAccess::ReadOnly);
    data::Query q(database.AIBZEPH, t);
    for (const ListRecord& r : rows) {
        // An exact comparison, so `store` must be written as the list rows hold it.
        if (r.text(F::Empresa) != store)
            continue;
        const int code = r.integer(F::Codigo);
        const std::optional<saving::ProductPrices> now = saving::ReadProductPrices(q, code);
        if (!now)
            continue;
        PriceChange& c = out.emplace_back();
        c.code = code;
        c.name = r.text(F::Produto);
        const saving::PriceTable* table = saving::TableOfCode(code);
        c.table = table ? std::string(table->displayName) : std::string();
        // The list numbers its prices from 1 to 6 and the array from 0 to 5, so Preco(1), the cash
        // price, goes to before[0].
        for (int i = 1; i <= 6; ++i)
            c.before[static_cast<std::size_t>(i - 1)] = r.number(Preco(i));
        c.after = now->prices;
    }
    t.commit();
    return out;
}

int SaveChangedPrices(const std::vector<PriceChange>& rows, const std::filesystem::path& path) {
    // Points into `rows` instead of copying; the pointers are used up before the function returns,
    // while the caller's vector is unchanged.
    std::vector<const PriceChange*> changed;
    for (const PriceChange& r : rows)
        if (r.changed())
            changed.push_back(&r);
    workbook::WriteTable(tableOf(changed), path);
    return static_cast<int>(changed.size());
}

std::string ChangedPricesFileName(const platform::DateTime& when) {
    char name[48];
    // Zero-padded fields from year to minute make the names sort by time in the folder. Two lists
    // offered within the same minute get the same name.
    std::snprintf(name, sizeof name, "Alteracoes_%04d%02d%02d_%02d%02d.xlsx", when.date.year,
                  when.date.month, when.date.day, when.hour, when.minute);
    return name;
}

std::optional<std::filesystem::path> ListaDeAlteracoes(toolkit::Dialogs& dialogs,
                                                       data::Database& database,
                                                       const std::vector<ListRecord>& rows,
                                                       const std::string& store,
                                                       const std::filesystem::path& folder) {
    return ListaDeAlteracoes(dialogs, PricesAfterRun(database, rows, store), folder);
}

std::optional<std::filesystem::path> ListaDeAlteracoes(toolkit::Dialogs& dialogs,
                                                       const std::vector<PriceChange>& changes,
                                                       const std::filesystem::path& folder) {
    // Asked before the file name, so the clerk is not made to name a list that would have no rows.
    if (std::none_of(changes.begin(), changes.end(),
                     [](const PriceChange& c) { return c.changed(); })) {
        dialogs.information("Nenhum preço da lista foi alterado: não há lista de alterações.");
        return std::nullopt;
    }
    auto name =
        dialogs.inputBox("Lista de alterações", "Nome do arquivo (.xlsx, ou .csv para texto)",
                         ChangedPricesFileName(platform::now()));
    if (!name)
        return std::nullopt;
    // Either slash is refused, since joined to `folder` such a name could lead to another place.
    if (name->empty() || name->find_first_of("/\\") != std::string::npos) {
        dialogs.error("O nome \"" + *name +
                      "\" não serve: digite só o nome do arquivo, sem pastas.\r"
                      "A lista de alterações não foi salva.");
        return std::nullopt;
    }
    std::filesystem::path file = folder / *name;
    // Appends to the name instead of replacing its extension: "junho" becomes "junho.xlsx" and
    // "lista.v2" becomes "lista.v2.xlsx".
    if (!workbook::IsCsvPath(file) && file.extension() != ".xlsx")
        file += ".xlsx";
    std::error_code ec;
    // Done only once a usable name is given, so cancelling leaves no new folder behind.
    std::filesystem::create_directories(folder, ec);
    if (ec)
        throw Error("Não foi possível criar a pasta " + folder.string() + ": " + ec.message());
    const int count = SaveChangedPrices(changes, file);
    dialogs.information("Lista de alterações salva em " + file.string() + " (" +
                        std::to_string(count) + (count == 1 ? " produto)." : " produtos)."));
    return file;
}

}  // namespace pravec::batch
