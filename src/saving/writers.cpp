/*
 * Fills in the parameters of the price and calculation statements and runs them, leaving the
 * commit to whoever opened the transaction. What differs from one price table to the next arrives
 * in a TableWrite, while the rest is read from the sheet at the moment of the write, so the sheet
 * must stay unchanged between the rows of one save. Amounts from either source become scaled
 * integers before they are bound, which keeps binary fractions out of the statements. Every
 * statement gets its text through one helper that also counts it.
 */
#include "saving/writers.h"

#include <cmath>
#include <string>
#include <vector>

#include "data/stores.h"
#include "platform/clock.h"
#include "pricing/copy_prices.h"
#include "pricing/decimal.h"
#include "pricing/dollar_rows.h"
#include "pricing/utils.h"
#include "saving/price_rows.h"
#include "toolkit/utf8.h"

namespace pravec::saving {

namespace {

using pricing::Decimal;
using pricing::Field;

// The sheet's values that the history record stores as they stand, column by field.
constexpr std::pair<const char*, Field> kHistoryFields[] = {
    {"Nota_Fiscal", Field::eNF},
    {"IPI", Field::eIPI_Entrada},
    {"Frete", Field::eFrete},
    {"Pedido", Field::ePedido},
    {"Vlr_Frete", Field::vFrete},
    {"ICM_Entrada", Field::eICMS_Entrada},
    {"ICM_Saida", Field::eICMS_Saida},
    {"Vlr_IPI", Field::vIPI_Entrada},
    {"Vlr_ICME", Field::vICMS_Entrada},
    {"Substituicao", Field::eSubstituicao},
    {"Pis", Field::ePIS_Entrada},
    {"Cofins", Field::eCofins_Entrada},
    {"Valor_Fabrica", Field::eValorFabrica},
    {"Vlr_Filial", Field::eFilial},
    {"Vlr_ICMS", Field::vICMS_Saida},
    {"Vlr_PIS", Field::vPIS_Entrada},
    {"Vlr_Cofins", Field::vCofins_Entrada},
    {"Pis_Saida", Field::vPIS_Saida},
    {"Vlr_Financeiro", Field::vSubstituicao},
    {"IPI_Saida", Field::eIPI_Saida},
    {"Vlr_IPI_Saida", Field::vIPI_Saida},
};

// Parameter names in the order of TableWrite::prices; the two are matched by index, so a change of
// order in one needs the same change in the other.
constexpr const char* kPriceColumns[] = {"Vlr_AVista",   "Vlr_30dd",    "Vlr_3060dd",
                                         "Vlr_306090dd", "Vlr_Balcao1", "Vlr_Balcao2"};

// An amount to `decimals` decimals, a half away from zero, as an exact number.
void bindAmount(data::Value& v, double amount, int decimals) {
    // Adding a zero that carries `decimals` decimals keeps the units in steps of that size even
    // for a round amount, as the exponent given below assumes: 12.5 to 2 decimals goes out as 1250
    // with exponent -2.
    const Decimal d = Decimal::fromDouble(amount).rounded(decimals) + Decimal(0, decimals);
    v.setScaled(static_cast<std::int64_t>(d.units()), -decimals);
}

// A field's value as the sheet shows it.
void bindField(data::Value& v, const pricing::CalculationSheet& sheet, Field f) {
    // The number of decimals belongs to the field, not to the caller, so the same field is bound
    // with the same precision in the product row and in the calculation record.
    const int decimals = pricing::fieldInfo(f).decimals;
    const Decimal d = Decimal::fromField(sheet.value(f), decimals);
    v.setScaled(static_cast<std::int64_t>(d.units()), -decimals);
}

// The date a date picker shows, at midnight; null when its text is no date.
void bindDate(data::Value& v, const toolkit::Control& picker) {
    // Text that is no date gives a null instead of an error, so an empty or half-typed picker does
    // not stop the save.
    if (const auto date = platform::parseDate(picker.text())) {
        v.setDateTime({*date, 0, 0, 0});
    } else {
        v.setNull();
    }
}

// eCAT's integer part.
int catOf(const pricing::CalculationSheet& sheet) {
    // Cuts toward zero and does not round: 12.9 is stored as 12.
    return static_cast<int>(std::trunc(sheet.value(Field::eCAT)));
}

}  // namespace

void InOwnTransaction(data::Connection& connection,
                      const std::function<void(data::Transaction&)>& writes) {
    // If `writes` throws, the commit is skipped and the transaction's destruction on the way out
    // undoes the work.
    data::Transaction transaction(connection);
    transaction.start();
    writes(transaction);
    transaction.commit();
}

Writers::Writers(pricing::CalculationSheet& sheet, data::Database& database)
    : sheet_(sheet), database_(database) {}

data::Query& Writers::statement(data::Query& query, const char* sql) {
    // Counted when the text is set, before execution, so a statement that then fails is counted
    // too.
    ++statements_;
    query.setSql(sql);
    return query;
}

void Writers::UpdateProductPrices(data::Transaction& transaction, const TableWrite& row) {
    if (row.code == 0)
        return;
    const pricing::LoadedProduct& loaded = sheet_.state().loaded;
    data::Query q(database_.AIBZEPH, transaction);
    statement(q, kProductRowPricesSql);
    for (std::size_t i = 0; i < 6; ++i)
        bindAmount(q.param("Vorta" + std::to_string(i + 1)), row.prices[i], 2);
    constexpr Field kFora[] = {Field::vlrFora1, Field::vlrFora2, Field::vlrFora3, Field::vlrFora4};
    constexpr Field kAtual[] = {Field::vlAtual1, Field::vlAtual2, Field::vlAtual3, Field::vlAtual4};
    // Querma and VortaAnt come from the sheet and only the quantities from `row`, so the normal
    // product and its copies get the same out-of-state and previous prices in one save.
    for (std::size_t i = 0; i < 4; ++i) {
        bindField(q.param("Querma" + std::to_string(i + 1)), sheet_, kFora[i]);
        bindField(q.param("VortaAnt" + std::to_string(i + 1)), sheet_, kAtual[i]);
        q.param("Quant" + std::to_string(i + 1)).setInt(row.quantities[i]);
    }
    q.param("Cat").setInt(catOf(sheet_));
    bindField(q.param("Custo_Filial"), sheet_, Field::eFilial);
    bindAmount(q.param("Custo_Saida"), row.exitCost, 4);
    // The table is derived from the code here, whereas the calculation record uses row.tableName;
    // the caller has to pair code and name correctly for both to carry the same expense rate.
    bindAmount(q.param("Despesa"), TableExpenseRate(sheet_, RowTableName(row.code)), 2);
    bindField(q.param("Preco_Fabrica"), sheet_, Field::eValorFabrica);
    q.param("Desconto").setInt(0);
    bindAmount(q.param("Comissao"),
               pricing::CommissionPercent(row.code, loaded.Nome, loaded.Classe), 2);
    bindField(q.param("Dolar_Entrada"), sheet_, Field::eDolarEntrada);
    bindField(q.param("Dolar_Entrada_Calculado"), sheet_, Field::eDolarEntradaCalculado);
    q.param("Site").setString(sheet_.form().control("eECommerce").checked() ? "S" : "N");
    q.param("Codigo").setInt(row.code);
    q.execSql();
}

void Writers::WriteCalculationHistory(data::Transaction& transaction, const TableWrite& row) {
    if (row.code == 0)
        return;
    const pricing::WindowState& state = sheet_.state();
    const toolkit::Form& form = sheet_.form();
    // Read once, so that date and time belong to the same moment; two readings around midnight
    // could join the old day to a time of the new one.
    const platform::DateTime now = platform::now();
    data::Query q(database_.AIBZEPH, transaction);
    statement(q, kCalculationHistorySql);

    q.param("Loja").setString("TELURA");
    q.param("Data").setDateTime({now.date, 0, 0, 0});
    q.param("Hora").setTime({now.hour, now.minute, now.second});
    q.param("Usuario").setString(state.CurrentUserName);
    bindDate(q.param("Dt_Entrada"), sheet_.eDataEntrada());
    for (auto [column, field] : kHistoryFields)
        bindField(q.param(column), sheet_, field);
    q.param("CAT").setInt(catOf(sheet_));
    bindAmount(q.param("Despesa"), TableExpenseRate(sheet_, row.tableName), 2);
    bindAmount(q.param("Custo_Saida"), row.exitCost, 4);
    // Computed from this row's own exit cost and cash price, so each copy's record holds its own
    // margin.
    bindAmount(q.param("Lucro"), pricing::MarginPercent(row.exitCost, row.prices[0]), 2);
    for (std::size_t i = 0; i < 6; ++i)
        bindAmount(q.param(kPriceColumns[i]), row.prices[i], 2);
    q.param("Lancado").setString("SIM");
    q.param("Codigo").setInt(row.code);
    // The exit Cofins amount to four decimals (the field holds four).
    bindField(q.param("Cofins_Saida"), sheet_, Field::vCofins_Saida);

    const bool dollars = form.control("eDolar").visible();
    for (const pricing::DollarRow& d : pricing::kDollarRows) {
        if (dollars) {
            bindField(q.param(d.column), sheet_, d.value);
            bindDate(q.param(d.dateColumn), form.control(d.date));
        } else {
            // The record is updated in place by code, so these fillers also overwrite dollar
            // values left by an earlier calculation of the same product.
            q.param(d.column).setInt(0);
            q.param(d.dateColumn).setDateTime({{1900, 1, 1}, 0, 0, 0});
        }
    }
    q.param("novo_calculo").setString("S");
    q.param("calculo_lote").setString(state.MarcaCalculoLote ? "S" : "");
    // The list file is recorded only together with the batch mark, so a name still held in the
    // window's state does not end up in the record of a single save.
    q.param("arquivo").setString(state.MarcaCalculoLote ? ArquivoText(state.ArquivoLote) : "");
    q.execSql();
}

std::string ArquivoText(std::string_view listFile) {
    constexpr std::size_t kColumn = 255;
    // The limit is in characters, not bytes, so accented letters count once.
    if (toolkit::utf8Length(listFile) <= kColumn)
        return std::string(listFile);
    const std::u32string text = toolkit::decodeUtf8(listFile);
    // Cutting decoded text cannot split a multi-byte character. A path of 300 characters loses its
    // first 46 and keeps 254, which with the ellipsis makes 255.
    return "…" + toolkit::encodeUtf8(std::u32string_view(text).substr(text.size() - (kColumn - 1)));
}

void Writers::UpdateSixPrices(data::Transaction& transaction, int code,
                              const std::array<double, 6>& prices) {
    data::Query q(database_.AIBZEPH, transaction);
    statement(q, kSixPricesSql);
    // Rounding to even must come first, because bindAmount alone rounds a half away from zero:
    // 10.125 is written as 10.12 here, but would become 10.13 without this step. After it no half
    // cent is left for bindAmount to move.
    for (std::size_t i = 0; i < 6; ++i)
        bindAmount(q.param("Vorta" + std::to_string(i + 1)), RoundCentsHalfEven(prices[i]), 2);
    q.param("Codigo").setInt(code);
    q.execSql();
}

std::optional<std::array<double, 6>> Writers::PricesFromReference(int code, double x) const {
    return pricing::PricesFromReference(code, x, data::isGroupStore(sheet_.storeCode()));
}

void Writers::DeletePromotionRow(data::Transaction& transaction, int code) {
    data::Query q(database_.AIBZEPH, transaction);
    statement(q, kPromotionRowRemovalSql);
    q.param("codigo").setInt(code);
    q.execSql();
}

void Writers::SavePreviousPrices(data::Transaction& transaction, int code, const std::string& run) {
    // Matched by position with kParams below, since the names differ between the two tables:
    // codigo_referencia goes to `produto`, codigo to `cod_prom`, vorta1 to `preco1`. Add or move
    // an entry in both lists together.
    constexpr const char* kColumns[] = {"codigo_referencia",
                                        "codigo",
                                        "tabela",
                                        "vorta1",
                                        "vorta2",
                                        "vorta3",
                                        "vorta4",
                                        "vorta5",
                                        "vorta6",
                                        "estoque_atual",
                                        "custo_saida",
                                        "custo_filial",
                                        "preco_fabrica"};
    constexpr const char* kParams[] = {
        "produto", "cod_prom", "tabela",  "preco1",      "preco2",       "preco3",       "preco4",
        "preco5",  "preco6",   "estoque", "custo_saida", "custo_filial", "preco_fabrica"};
    // All rows are held in memory and the reading query ends with its block before the first
    // write.
    std::vector<std::vector<data::Value>> rows;
    {
        data::Query read(database_.AIBZEPH, transaction);
        // Codes from 1,000,000 to 4,999,999 are looked up as the reference code that a family
        // shares; 5,000,000, for example, is looked up as a row's own code and gives that row
        // alone.
        const bool family = code >= 1'000'000 && code <= 4'999'999;
        statement(read, family ? kPreviousPricesOfAFamilySql : kPreviousPricesOfARowSql);
        read.param("Codigo").setInt(code);
        for (read.open(); !read.eof(); read.next()) {
            std::vector<data::Value>& row = rows.emplace_back();
            for (const char* column : kColumns)
                row.push_back(read.field(column));
        }
    }
    // Taken once, so that a snapshot running past midnight still carries a single date.
    const platform::Date today = platform::today();
    data::Query write(database_.AIBZEPH, transaction);
    for (const std::vector<data::Value>& row : rows) {
        // Matching is on the row's own code, so a later snapshot replaces the earlier one and no
        // history builds up. A code that found no rows writes nothing.
        statement(write, kPreviousPriceSnapshotSql);
        write.param("Data").setDate(today);
        write.param("execucao").setString(run);
        // Values pass on as they were read, without going through a double or being rounded again.
        for (std::size_t i = 0; i < row.size(); ++i)
            write.param(kParams[i]) = row[i];
        write.execSql();
    }
}

}  // namespace pravec::saving
