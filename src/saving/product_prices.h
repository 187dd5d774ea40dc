#pragma once
// The six prices of a product row (Vorta1 ... Vorta6: cash, 30, 30/60 and 30/60/90 days, counter
// I and II) with its exit cost and name, as the batch reads them before and after a row and the
// list of changed prices reads them after a run. One statement, no transaction of its own.

#include <array>
#include <optional>
#include <string>

namespace pravec::data {
class Database;
class Query;
}  // namespace pravec::data

namespace pravec::saving {

// The statement of ReadProductPrices.
inline constexpr const char* kProductPricesSql =
    "Select Vorta1, Vorta2, Vorta3, Vorta4, Vorta5, Vorta6, Custo_Saida, Nome From Produtos "
    "Where Codigo = :Codigo";

using SixPrices = std::array<double, 6>;

struct ProductPrices {
    SixPrices prices{};  // a null price reads 0
    double exitCost = 0;
    std::string name;
};

// Reads the row of `code` with `query` (its text is set on the first call and kept for the
// next); none without the row. The query's transaction must be active.
std::optional<ProductPrices> ReadProductPrices(data::Query& query, int code);
// The same with the database's read query, in the reads' read-only transaction.
std::optional<ProductPrices> ReadProductPrices(data::Database& database, int code);

}  // namespace pravec::saving
