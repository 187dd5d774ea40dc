#include "product/footer_reads.h"

namespace pravec::product {

namespace {

const char* const kSalesQuery =
    " select m.data, p.codigo, current_date - m.data as dias, m.tipo_pedido as tipo, "
    "p.tipo_pagamento as pag, sum(p.quantidade) as quant, sum(p.quantidade * p.valor_unitario) "
    "as vendas, sum(p.quantidade * (p.valor_unitario - p.custo)) as lucro from pedidos_mestre m "
    "inner join pedidos_produtos p on (p.cod_pedido = m.pedido) where (m.data >= current_date - "
    "366) and (p.codigo_referencia = :Codigo) group by 1,2,3,4,5 ";

const char* const kLastArrivalQuery =
    "select er.data, er.quantidade as quant, e.obs, e.fornecedor, er.estoque_anterior from "
    "entradaresumo er inner join entradas e on (e.codpro = er.id) where (er.id = :codigo) and "
    "(e.data = er.data) and (e.quant = er.quantidade) ";

const char* const kEarlierArrivalsQuery =
    "select first 3 e.data, e.quant, e.fornecedor from entradas e where e.codpro = :codigo and "
    "((e.obs like 'LAN%' and e.quant > 0 and e.obs not like 'BALAN%O' and e.cod_fornecedor is "
    "not null) or (e.obs = 'MONTAGEM - ENTRADA')) order by id desc ";

void open(data::Query& query, const char* sql, const char* parameter, int reference) {
    query.close();
    query.setSql(sql);
    query.param(parameter).setInt(reference);
    query.open();
}

}  // namespace

std::vector<SalesRow> ReadSales(data::Query& query, int reference) {
    open(query, kSalesQuery, "Codigo", reference);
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
    open(query, kLastArrivalQuery, "codigo", reference);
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
    open(query, kEarlierArrivalsQuery, "codigo", reference);
    std::vector<Purchase> rows;
    for (; !query.eof(); query.next())
        rows.push_back({query.field("Data").asDate(), query.field("Quant").asDouble()});
    query.close();
    return rows;
}

}  // namespace pravec::product
