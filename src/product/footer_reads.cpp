#include "product/footer_reads.h"

namespace pravec::product {

namespace {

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
    for (; !query.eof(); query.next()) {
        rows.push_back({query.field("Data").asDate(), query.field("Codigo").asInt(),
                        query.field("Dias").asInt(), query.field("Tipo").asString(),
                        query.field("Pag").asInt(), query.field("Quant").asDouble(),
                        query.field("Vendas").asDouble(), query.field("Lucro").asDouble()});
    }
    query.close();
    return rows;
}

std::optional<LastArrival> ReadLastArrival(data::Query& query, int reference) {
    open(query, kLastArrivalSql, "codigo", reference);
    std::optional<LastArrival> arrival;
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
