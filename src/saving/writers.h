#pragma once
// The statements that write a calculation into the store database the main connection is on:
// the product row's prices and cost data (Produtos), the calculation record (Calculo), the six
// prices that the batch writes directly, a promotion row's removal (Tabela) and the snapshot of a
// family's previous prices (preco_anterior). Every value is bound.
//
// A writer runs its statement in the transaction it is given and commits nothing: the save hands
// all its writers one transaction and commits once; a caller that writes one thing on its own
// gives it a transaction of its own (InOwnTransaction). The values that the caller does not pass
// are read from the sheet at the moment of the write, so every row of one save carries the same
// entry data, taxes, dollar values and web mark.
//
// Cost: one statement each (prepared once per attachment and text), no round trip besides it;
// the snapshot reads the family in one statement and writes one per row.

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "data/database.h"
#include "pricing/sheet.h"
#include "saving/table_write.h"

namespace pravec::saving {

// The writers' statements: UpdateProductPrices, UpdateSixPrices, WriteCalculationHistory,
// DeletePromotionRow, and the previous prices that SavePreviousPrices reads (of a family or of one
// row) and keeps in preco_anterior.
inline constexpr const char* kProductRowPricesSql =
    "Update Produtos Set Vorta1 = :Vorta1, Vorta2 = :Vorta2, Vorta3 = :Vorta3, Vorta4 = :Vorta4, "
    "Vorta5 = :Vorta5, Vorta6 = :Vorta6, Querma1 = :Querma1, Querma2 = :Querma2, Querma3 = "
    ":Querma3, Querma4 = :Querma4, VortaAnt1 = :VortaAnt1, VortaAnt2 = :VortaAnt2, VortaAnt3 = "
    ":VortaAnt3, VortaAnt4 = :VortaAnt4, Cat = :Cat, Custo_Filial = :Custo_Filial, Custo_Saida "
    "= :Custo_Saida, Despesa = :Despesa, Preco_Fabrica = :Preco_Fabrica, Desconto = :Desconto, "
    "Quant1 = :Quant1, Quant2 = :Quant2, Quant3 = :Quant3, Quant4 = :Quant4, Comissao = "
    ":Comissao, Dolar_Entrada = :Dolar_Entrada, Dolar_Entrada_Calculado = "
    ":Dolar_Entrada_Calculado, Site = :Site Where Codigo = :Codigo";
inline constexpr const char* kSixPricesSql =
    "Update Produtos Set Vorta1 = :Vorta1, Vorta2 = :Vorta2, Vorta3 = :Vorta3, Vorta4 = :Vorta4, "
    "Vorta5 = :Vorta5, Vorta6 = :Vorta6 Where Codigo = :Codigo";
inline constexpr const char* kCalculationHistorySql =
    "Update or Insert Into Calculo (Loja, Data, Hora, Usuario, Dt_Entrada, Nota_Fiscal, IPI, "
    "Frete, Pedido, Vlr_Frete, ICM_Entrada, CAT, ICM_Saida, Despesa, Custo_Saida, Lucro, "
    "Vlr_AVista, Vlr_30dd, Vlr_3060dd, Vlr_306090dd, Vlr_BALCAO1, Vlr_BALCAO2, Lancado, Vlr_IPI, "
    "Vlr_ICME, Substituicao, Pis, Cofins, Valor_Fabrica, Vlr_Filial, Vlr_ICMS, Vlr_PIS, "
    "Vlr_Cofins, Codigo, Pis_Saida, Vlr_Financeiro, Cofins_Saida, IPI_Saida, Vlr_IPI_Saida, "
    "dola_negociado, dola_calculado, dola_pago, dola_recalculado, dola_dt_negociado, "
    "dola_dt_calculado, dola_dt_pago, dola_dt_recalculado, novo_calculo, calculo_lote, arquivo) "
    "Values (:Loja, :Data, :Hora, :Usuario, :Dt_Entrada, :Nota_Fiscal, :IPI, :Frete, :Pedido, "
    ":Vlr_Frete, :ICM_Entrada, :CAT, :ICM_Saida, :Despesa, :Custo_Saida, :Lucro, :Vlr_AVista, "
    ":Vlr_30dd, :Vlr_3060dd, :Vlr_306090dd, :Vlr_Balcao1, :Vlr_Balcao2, :Lancado, :Vlr_IPI, "
    ":Vlr_ICME, :Substituicao, :Pis, :Cofins, :Valor_Fabrica, :Vlr_Filial, :Vlr_ICMS, :Vlr_PIS, "
    ":Vlr_Cofins, :Codigo, :Pis_Saida, :Vlr_Financeiro, :Cofins_Saida, :IPI_Saida, "
    ":Vlr_IPI_Saida, :dola_negociado, :dola_calculado, :dola_pago, :dola_recalculado, "
    ":dola_dt_negociado, :dola_dt_calculado, :dola_dt_pago, :dola_dt_recalculado, "
    ":novo_calculo, :calculo_lote, :arquivo) MATCHING (codigo)";
inline constexpr const char* kPromotionRowRemovalSql =
    " Delete from tabela where codigo = :codigo ";
inline constexpr const char* kPreviousPricesOfAFamilySql =
    " select codigo_referencia, codigo, tabela, vorta1, vorta2, vorta3, vorta4, vorta5, vorta6, "
    "estoque_atual, custo_saida, custo_filial, preco_fabrica from produtos where "
    "codigo_referencia = :Codigo order by codigo ";
inline constexpr const char* kPreviousPricesOfARowSql =
    " select codigo_referencia, codigo, tabela, vorta1, vorta2, vorta3, vorta4, vorta5, vorta6, "
    "estoque_atual, custo_saida, custo_filial, preco_fabrica from produtos where codigo = "
    ":Codigo order by codigo ";
inline constexpr const char* kPreviousPriceSnapshotSql =
    " Update or insert into preco_anterior (Data, produto, codigo_promocional, tabela, "
    "promocao_n, preco1, preco2, preco3, preco4, preco5, preco6, custo_saida, custo_filial, "
    "preco_fabrica, estoque, execucao) Values (:Data, :produto, :cod_prom, :tabela, 0, :preco1, "
    ":preco2, :preco3, :preco4, :preco5, :preco6, :custo_saida, :custo_filial, :preco_fabrica, "
    ":estoque, :execucao) Matching (codigo_promocional) ";

// Runs `writes` in a read-write transaction of its own on `connection`, committed once when they
// return; when they raise, it is rolled back and the error goes on.
void InOwnTransaction(data::Connection& connection,
                      const std::function<void(data::Transaction&)>& writes);

// The list file as the history records name it (Calculo.arquivo holds 255 characters): the path
// when it fits, else "…" and as much of its end, the file's own name first, as fits.
std::string ArquivoText(std::string_view listFile);

class Writers {
  public:
    Writers(pricing::CalculationSheet& sheet, data::Database& database);

    // The product row `row.code`: its six prices, quantities and exit cost as given, the expense
    // rate of the code's table, the commission of the code and the product, and from the sheet the
    // out-of-state prices, the previous prices ("Atual"), the CAT, the branch value, the factory
    // value, the dollar values and the web mark. Code 0 (an absent copy) names no row and writes
    // nothing; another code that matches no row changes nothing.
    void UpdateProductPrices(data::Transaction& transaction, const TableWrite& row);

    // The calculation record of `row.code` (one per code, replaced): who and when, the sheet's
    // entry data and taxes, the expense rate of `row.tableName`, the exit cost, the margin over the
    // cash price and the six prices, the dollar quotations (0 and 01/01/1900 while the dollar
    // group is hidden) and the batch marking. Code 0 writes nothing.
    void WriteCalculationHistory(data::Transaction& transaction, const TableWrite& row);

    // Writes the six prices of product row `code`, each to cents (a half to the even neighbour).
    void UpdateSixPrices(data::Transaction& transaction, int code,
                         const std::array<double, 6>& prices);

    // The six prices of product row `code` that follow from its new 30-day price `x` at the
    // sheet's store (pricing::PricesFromReference); none for a code of no rule, so that no price
    // of 0 overwrites a stored price.
    std::optional<std::array<double, 6>> PricesFromReference(int code, double x) const;

    // Removes the promotion table's row of `code`, whatever its promotion.
    void DeletePromotionRow(data::Transaction& transaction, int code);

    // Keeps the current prices and costs of a normal product and all its copies (or of the one row
    // of another code) in preco_anterior, one row per product row, the latest winning, each
    // marked with the run that kept it.
    void SavePreviousPrices(data::Transaction& transaction, int code, const std::string& run);

    // The statements the writers have run since they were made.
    std::size_t statementCount() const { return statements_; }

  private:
    data::Query& statement(data::Query& query, const char* sql);

    pricing::CalculationSheet& sheet_;
    data::Database& database_;
    std::size_t statements_ = 0;
};

}  // namespace pravec::saving
