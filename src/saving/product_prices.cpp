/*
 * Looks up one product by its code and copies its six prices, exit cost and name into a plain
 * struct, so that nothing stays open behind the result. The overload taking a database starts the
 * reads' transaction itself and then runs the other one on the shared read query.
 */
#include "saving/product_prices.h"

#include "data/database.h"

namespace pravec::saving {

namespace {

// The position here is the index in SixPrices, so the order must match what the readers of that
// array expect.
constexpr const char* kPriceColumns[] = {"Vorta1", "Vorta2", "Vorta3",
                                         "Vorta4", "Vorta5", "Vorta6"};

}  // namespace

std::optional<ProductPrices> ReadProductPrices(data::Query& query, int code) {
    query.close();
    // The text is set only when it differs, so a run over many codes changes just the parameter.
    if (query.sql() != kProductPricesSql)
        query.setSql(kProductPricesSql);
    query.param("Codigo").setInt(code);
    query.open();
    std::optional<ProductPrices> row;
    if (!query.eof()) {
        row.emplace();
        for (std::size_t i = 0; i < row->prices.size(); ++i)
            row->prices[i] = query.field(kPriceColumns[i]).asDouble();
        row->exitCost = query.field("Custo_Saida").asDouble();
        row->name = query.field("Nome").asString();
    }
    query.close();
    return row;
}

std::optional<ProductPrices> ReadProductPrices(data::Database& database, int code) {
    database.beginReads();
    return ReadProductPrices(database.readQuery, code);
}

}  // namespace pravec::saving
