/*
 * Reads the saved calculations of one product into memory and words where each came from. The SQL
 * sets the order of the rows, which is kept as they are appended, and a code without rows gives an
 * empty vector.
 */
#include "history/price_history.h"

namespace pravec::history {

namespace {

// In the order of Calculation::prices, which the read loop fills by index.
constexpr const char* kPriceColumns[] = {"Vlr_AVista",   "Vlr_30dd",    "Vlr_3060dd",
                                         "Vlr_306090dd", "Vlr_BALCAO1", "Vlr_BALCAO2"};

}  // namespace

std::vector<Calculation> ReadPriceHistory(data::Database& database, int code) {
    data::Query& q = database.read(kTrailOfProductSql);
    q.param("Codigo").setInt(code);
    std::vector<Calculation> out;
    for (q.open(); !q.eof(); q.next()) {
        Calculation& c = out.emplace_back();
        if (const data::Value& when = q.field("data_hora"); !when.isNull())
            c.when = when.asDateTime();
        c.user = q.field("usuario").asString();
        c.exitCost = q.field("Custo_Saida").asDouble();
        for (std::size_t i = 0; i < c.prices.size(); ++i)
            c.prices[i] = q.field(kPriceColumns[i]).asDouble();
        c.margin = q.field("Lucro").asDouble();
        c.batchMark = q.field("calculo_lote").asString();
        c.listFile = q.field("arquivo").asString();
    }
    q.close();
    return out;
}

std::string Origin(const Calculation& calculation) {
    if (!calculation.byBatch())
        return "Balconista";
    // A mark other than "D" counts as a plain batch; the empty one has returned above.
    std::string origin = calculation.batchMark == "D" ? "Lote desfeito" : "Lote";
    if (!calculation.listFile.empty())
        origin += " " + calculation.listFile;
    return origin;
}

}  // namespace pravec::history
