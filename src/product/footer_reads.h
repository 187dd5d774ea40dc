#pragma once
// What the footer reads from a store's database, as plain rows for the footer to show: the sales
// and transfers of a product family over the last 366 days, its last arrival with the stock
// before it, and its latest purchases. Each is one statement on the query it is given, whose
// transaction the caller has started (the footer: the reads' read-only one, Database::read); a
// database error goes on to the caller.

#include <optional>
#include <string>
#include <vector>

#include "data/connection.h"
#include "platform/clock.h"

namespace pravec::product {

// The statements of ReadSales, ReadLastArrival and ReadLatestPurchases.
inline constexpr const char* kSalesSql =
    " select m.data, p.codigo, current_date - m.data as dias, m.tipo_pedido as tipo, "
    "p.tipo_pagamento as pag, sum(p.quantidade) as quant, sum(p.quantidade * p.valor_unitario) "
    "as vendas, sum(p.quantidade * (p.valor_unitario - p.custo)) as lucro from pedidos_mestre m "
    "inner join pedidos_produtos p on (p.cod_pedido = m.pedido) where (m.data >= current_date - "
    "366) and (p.codigo_referencia = :Codigo) group by 1,2,3,4,5 ";
inline constexpr const char* kLastArrivalSql =
    "select er.data, er.quantidade as quant, e.obs, e.fornecedor, er.estoque_anterior from "
    "entradaresumo er inner join entradas e on (e.codpro = er.id) where (er.id = :codigo) and "
    "(e.data = er.data) and (e.quant = er.quantidade) ";
inline constexpr const char* kEarlierArrivalsSql =
    "select first 3 e.data, e.quant, e.fornecedor from entradas e where e.codpro = :codigo and "
    "((e.obs like 'LAN%' and e.quant > 0 and e.obs not like 'BALAN%O' and e.cod_fornecedor is "
    "not null) or (e.obs = 'MONTAGEM - ENTRADA')) order by id desc ";

// The sales of one day, code, order type and payment, summed.
struct SalesRow {
    platform::Date date;
    int code = 0;
    int days = 0;      // the sale's age as the database counts it (current_date - date)
    std::string type;  // "TRANSFERENCIA" for a transfer between stores
    int payment = 0;   // 1: cash ("À VISTA")
    double quantity = 0;
    double sales = 0;   // quantity × unit price
    double margin = 0;  // quantity × (unit price - cost)
};
// The rows of the family of the normal product `reference` sold in the last 366 days.
std::vector<SalesRow> ReadSales(data::Query& query, int reference);

struct LastArrival {
    platform::Date date;
    double quantity = 0;
    double stockBefore = 0;
    std::string supplier;  // empty when the purchase did not record one
    std::string note;      // the entry's note (Obs)
};
// The last arrival of `reference` with the stock before it; none when it never arrived.
std::optional<LastArrival> ReadLastArrival(data::Query& query, int reference);

struct Purchase {
    platform::Date date;
    double quantity = 0;
};
// The three latest purchases (or assemblies) of `reference`, the latest first.
std::vector<Purchase> ReadLatestPurchases(data::Query& query, int reference);

}  // namespace pravec::product
