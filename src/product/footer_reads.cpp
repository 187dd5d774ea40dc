/*
 * Turns the rows of three SQL statements into plain structs. Each reader goes through open, copies
 * what it needs and closes the query before returning, so the same query can serve the next
 * statement and the results outlive it. Without rows, the list readers return an empty vector and
 * the arrival reader nullopt.
 */
#include "product/footer_reads.h"

#include <array>

namespace pravec::product {

namespace {

// Closing first also ends a result left open when an earlier reader threw before its own close.
// The parameter must be the placeholder named in the statement.
void open(data::Query& query, const char* sql, const char* parameter, int reference) {
    query.close();
    query.setSql(sql);
    query.param(parameter).setInt(reference);
    query.open();
}

}  // namespace

std::vector<SalesRow> ReadSales(data::Query& query, int reference) {
    open(query, kSalesSql, "Codigo", reference);
    std::vector<SalesRow> rows;
    // Hundreds of rows: the columns are found once.
    std::array<std::size_t, 8> at{};
    constexpr std::array<const char*, 8> kColumns{"Data", "Codigo", "Dias",   "Tipo",
                                                  "Pag",  "Quant",  "Vendas", "Lucro"};
    // The order of kColumns fixes what at[0] to at[7] mean, and the braces below fill SalesRow by
    // position, so all three must change together.
    for (std::size_t i = 0; i < at.size(); ++i)
        at[i] = query.fieldIndex(kColumns[i]);
    for (; !query.eof(); query.next()) {
        rows.push_back({query.field(at[0]).asDate(), query.field(at[1]).asInt(),
                        query.field(at[2]).asInt(), query.field(at[3]).asString(),
                        query.field(at[4]).asInt(), query.field(at[5]).asDouble(),
                        query.field(at[6]).asDouble(), query.field(at[7]).asDouble()});
    }
    query.close();
    return rows;
}

std::optional<LastArrival> ReadLastArrival(data::Query& query, int reference) {
    open(query, kLastArrivalSql, "codigo", reference);
    std::optional<LastArrival> arrival;
    // Only the first row is used, even if several entries share the arrival's date and quantity.
    if (!query.eof()) {
        arrival = LastArrival{query.field("Data").asDate(), query.field("Quant").asDouble(),
                              query.field("Estoque_Anterior").asDouble(),
                              query.field("Fornecedor").asString(), query.field("Obs").asString()};
    }
    query.close();
    return arrival;
}

std::vector<Purchase> ReadLatestPurchases(data::Query& query, int reference) {
    open(query, kEarlierArrivalsSql, "codigo", reference);
    std::vector<Purchase> rows;
    for (; !query.eof(); query.next())
        rows.push_back({query.field("Data").asDate(), query.field("Quant").asDouble()});
    query.close();
    return rows;
}

}  // namespace pravec::product
