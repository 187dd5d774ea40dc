#pragma once
// The price history of a product at a store: every calculation saved for its code, newest first,
// as the trail log_calculo keeps them (one row per record a save, a batch run or a batch undone
// wrote into Calculo). A row written before the trail kept the batch mark has it empty, as a
// clerk's own save has.
//
// Cost: one statement on the general read-only transaction (no transaction of its own when the
// connection has one), walking the index on (codigo, data_hora, id) backwards from the product's
// newest row: no sort, one fetch per calculation, nothing copied but the row's values.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "data/database.h"
#include "platform/clock.h"

namespace pravec::history {

struct Calculation {
    std::optional<platform::DateTime> when;  // none for a record saved without a date
    std::string user;
    double exitCost = 0;
    // cash, 30 days, 30/60 days, 30/60/90 days, counter I, counter II
    std::array<double, 6> prices{};
    double margin = 0;
    // "S" saved by a batch run, "D" put back by a batch undone, empty for a clerk's save.
    std::string batchMark;
    std::string listFile;  // the batch's list file, when it had one

    bool byBatch() const { return !batchMark.empty(); }
};

// The calculations of `code` in the database the connection is on, newest first (by moment,
// the later of two at the same moment first; those without a moment last).
std::vector<Calculation> ReadPriceHistory(data::Database& database, int code);
inline constexpr const char* kTrailOfProductSql =
    "select data_hora, usuario, Custo_Saida, Vlr_AVista, Vlr_30dd, Vlr_3060dd, Vlr_306090dd, "
    "Vlr_BALCAO1, Vlr_BALCAO2, Lucro, calculo_lote, arquivo from log_calculo where codigo = "
    ":Codigo order by codigo desc, data_hora desc, id desc";

// How a calculation came: "Lote" (with its list file when it had one: "Lote CalcTemp.xml"),
// "Lote desfeito" (likewise), or "Balconista".
std::string Origin(const Calculation& calculation);

}  // namespace pravec::history
