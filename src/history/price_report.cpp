/*
 * Finds the price changes in a period by comparing consecutive calculations of a product, and
 * writes them out as a table. PriceChangesIn makes one pass over the trail, carrying the previous
 * row's prices along, which needs each product's rows side by side and oldest first.
 * SavePriceChangeReport turns the resulting lines into cells and works out the percentage then.
 */
#include "history/price_report.h"

#include <array>
#include <cmath>
#include <map>

#include "history/price_history.h"
#include "pricing/decimal.h"
#include "saving/price_rows.h"
#include "workbook/table_file.h"

namespace pravec::history {

namespace {

constexpr const char* kPriceColumns[] = {"Vlr_AVista",   "Vlr_30dd",    "Vlr_3060dd",
                                         "Vlr_306090dd", "Vlr_BALCAO1", "Vlr_BALCAO2"};

using Prices = std::array<long, 6>;  // in cents

// Going through sys_days carries over month and year ends: 31/12/2026 gives 01/01/2027.
platform::Date dayAfter(const platform::Date& d) {
    using namespace std::chrono;
    const sys_days day = year_month_day{year{d.year}, month{static_cast<unsigned>(d.month)},
                                        std::chrono::day{static_cast<unsigned>(d.day)}};
    const year_month_day next{day + days{1}};
    return {static_cast<int>(next.year()), static_cast<int>(static_cast<unsigned>(next.month())),
            static_cast<int>(static_cast<unsigned>(next.day()))};
}

}  // namespace

std::optional<double> PriceChangeLine::cashChangePercent() const {
    // A previous price of zero cents has no percentage and must not reach the division. From
    // 800,00 to 839,90 the result is 39,90 * 100 / 800 = 4,9875, rounded to 4,99.
    if (std::lround(cashBefore * 100) == 0)
        return std::nullopt;
    const double percent = (cashAfter - cashBefore) * 100 / cashBefore;
    return pricing::Decimal::fromDouble(percent).rounded(2).toDouble();
}

std::vector<PriceChangeLine> PriceChangesIn(data::Database& database, const platform::Date& first,
                                            const platform::Date& last) {
    const platform::DateTime start{first, 0, 0, 0};
    const platform::DateTime end{dayAfter(last), 0, 0, 0};
    data::Query& q = database.read(kTrailOfPeriodSql);
    q.param("inicio").setDateTime(start);
    q.param("fim").setDateTime(end);
    std::vector<PriceChangeLine> out;
    int code = 0;
    std::optional<Prices> before;  // of the product's calculation before the row
    double cashBefore = 0;
    for (q.open(); !q.eof(); q.next()) {
        const int rowCode = q.field("codigo").asInt();
        if (rowCode != code) {
            code = rowCode;
            // The first row of a product has nothing to compare with, least of all the prices of
            // the product before it.
            before.reset();
        }
        Prices prices{};
        // Whole cents compare exactly: 839,90 becomes 83990 whatever the double's last digits.
        for (std::size_t i = 0; i < prices.size(); ++i)
            prices[i] = std::lround(q.field(kPriceColumns[i]).asDouble() * 100);
        const platform::DateTime when = q.field("data_hora").asDateTime();
        // A row before the period serves as a starting point and yields no line. A change in one
        // of the six prices is enough, so a line can show the same cash price twice and 0 %.
        if (before && *before != prices && when >= start) {
            PriceChangeLine& line = out.emplace_back();
            line.code = code;
            line.name = q.field("Nome").asString();
            const saving::PriceTable* table = saving::TableOfCode(code);
            line.table = table ? std::string(table->displayName) : std::string();
            line.user = q.field("usuario").asString();
            line.when = when;
            line.cashBefore = cashBefore;
            line.cashAfter = q.field("Vlr_AVista").asDouble();
            Calculation c;
            c.batchMark = q.field("calculo_lote").asString();
            c.listFile = q.field("arquivo").asString();
            line.origin = Origin(c);
        }
        // Kept for rows without a line too, so the next is measured against its direct
        // predecessor.
        before = prices;
        cashBefore = q.field("Vlr_AVista").asDouble();
    }
    q.close();
    return out;
}

void SavePriceChangeReport(const std::vector<PriceChangeLine>& lines, const std::string& store,
                           const std::filesystem::path& path) {
    using workbook::TableCell;
    workbook::Table table{"Preços " + store,
                          {"Código", "Produto", "Tabela", "Data e hora", "Usuário",
                           "À vista anterior", "À vista novo", "Dif. %", "Origem"},
                          {},
                          {{1, 1, 40}, {3, 3, 20}, {5, 7, 14}, {8, 8, 24}}};
    for (const PriceChangeLine& l : lines) {
        const auto change = l.cashChangePercent();
        // Nine cells in the order of the nine headings; without a percentage a default cell keeps
        // the place, so Origem stays in its column.
        table.rows.push_back(
            {TableCell::Integer(l.code), TableCell::Text(l.name), TableCell::Text(l.table),
             TableCell::Text(platform::formatDateTime(l.when)), TableCell::Text(l.user),
             TableCell::Money(l.cashBefore), TableCell::Money(l.cashAfter),
             change ? TableCell::Money(*change) : TableCell{}, TableCell::Text(l.origin)});
    }
    workbook::WriteTable(table, path);
}

}  // namespace pravec::history
