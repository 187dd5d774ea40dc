#pragma once
// The report of changed prices: for the store the connection is on and a period of days, every
// calculation of the trail in the period that changed some of the product's six prices from its
// calculation before (made in the period or earlier), one line each, by product code and moment:
// the code, name and price table, who and when, the cash price before and after and its change in
// percent, and whether a batch saved it (and from which list) or a clerk. A product's first
// calculation changes nothing it had and is not listed; a calculation without a moment is in no
// period.
//
// Cost: one statement, on the general read-only transaction: the trail's rows up to the period's
// end of the products calculated in it (found through the index on data_hora), sorted by product
// and moment, with the product's name; one pass over them.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "data/database.h"
#include "platform/clock.h"

namespace pravec::history {

struct PriceChangeLine {
    int code = 0;
    std::string name;
    std::string table;  // "NORMAL", "50.000" ... "90.000"
    std::string user;
    platform::DateTime when;
    double cashBefore = 0;
    double cashAfter = 0;
    std::string origin;  // as history::Origin tells it

    // The cash price's change in percent, to two decimals; none when it was 0 before.
    std::optional<double> cashChangePercent() const;
};

// The changes made from the first day to the last, both included.
std::vector<PriceChangeLine> PriceChangesIn(data::Database& database, const platform::Date& first,
                                            const platform::Date& last);
inline constexpr const char* kTrailOfPeriodSql =
    "select l.codigo, l.usuario, l.data_hora, l.Vlr_AVista, l.Vlr_30dd, l.Vlr_3060dd, "
    "l.Vlr_306090dd, l.Vlr_BALCAO1, l.Vlr_BALCAO2, l.calculo_lote, l.arquivo, p.Nome from "
    "log_calculo l left join Produtos p on p.Codigo = l.codigo where l.data_hora < :fim and "
    "l.codigo in (select c.codigo from log_calculo c where c.data_hora >= :inicio and "
    "c.data_hora < :fim) order by l.codigo, l.data_hora, l.id";

// Writes the lines to `path` (workbook::WriteTable: .csv when it ends so, else .xlsx), the store
// and the period in the worksheet's name. Raises pravec::Error when it cannot be written.
void SavePriceChangeReport(const std::vector<PriceChangeLine>& lines, const std::string& store,
                           const std::filesystem::path& path);

}  // namespace pravec::history
