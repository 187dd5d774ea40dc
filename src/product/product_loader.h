#pragma once
// Loading a product into the calculation sheet. The clerk chooses a store in eLojas, types a code
// into eCodigo and presses Enter; Enter moves the focus to eData, and entering eData loads the
// product: the user who last calculated it, the head store's prices and margin, the product row
// with its reference product (the row whose code is the typed row's Codigo_Referencia: for a
// normal product, itself), the origin notice, the last calculation record, the footer, the
// promotion panel, and finally the store's pipeline. The batch run goes the same road by moving
// the focus through eCodigo into eData; while it checks a row before the row's writes
// (WindowState::OrigemLote), the origin the row will give the family stands in for the stored one.
//
// The typed code's own row gives the prices; its reference product gives the name, classes, tax
// data, the flags and the calculation record. Everything is read from the database the main
// connection is on, apart from the head store's prices, for which the connection visits the head
// store (and returns, unless the chosen store is the head store itself).
//
// Cost: one statement each for the last calculating user, the head store's prices, the product
// row, the calculation record and the promotion panel's family, and one per promotional copy of
// the family (the panel's check of Tabela), all in the reads' read-only transaction of the
// database they run on (Database::read); with the footer shown, the footer's statements as well.
// Nothing starts a read-write transaction. At another store than the head store the visit parks
// the store's attachment and takes it up again (no new attachment), and the read-only transaction
// starts once on the head store and once more on the store after the return. Above the same
// statements run back to back (bench_load's floor) a load costs the window's work: filling the
// sheet's controls and the pipeline's recalculation, which formats and reads back every figure of
// the sheet (a third to a half of the floor).
//
// A database error stops the load where it happened and goes to the window's error handler: the
// sheet stays partly filled and ProductLoaded false, so nothing writes from a half-loaded sheet.

#include <array>
#include <cstddef>
#include <string>

#include "data/database.h"
#include "pricing/dollar_rows.h"
#include "pricing/sheet.h"
#include "pricing/window_state.h"
#include "toolkit/control.h"
#include "toolkit/form.h"
#include "toolkit/status_line.h"

namespace pravec::product {

// The statements of a load, in the order it runs them: the user who last calculated the product,
// the head store's prices and margin (on the head store's database), the product row with its
// reference product's, and the calculation record.
inline constexpr const char* kLastCalculationUserSql =
    " select first 1 usuario, data_hora from log_calculo  where codigo = :Codigo order by "
    "data_hora desc ";
inline constexpr const char* kHeadStorePricesSql =
    " Select Produtos.Vorta1, Produtos.Vorta2, Produtos.Vorta3, Produtos.Vorta4, "
    "Produtos.Vorta5, Produtos.Vorta6, Calculo.Lucro From Produtos, Calculo Where "
    "(Produtos.Codigo = Calculo.Codigo) and (Produtos.Codigo = :Codigo)     ";
inline constexpr const char* kProductRowSql =
    "Select p.Codigo, p.Codigo_Referencia, pNR.Nome, pNR.Tipo, pNR.Cor, pNR.Cor_id, pNR.Classe, "
    "pNR.classe_id, pNR.Estoque_Atual as Estoque, pNR.Filo, pNR.Origem_Produto as Origem, "
    "pNR.Fabricante, pNR.Fabricante_id, pNR.Unidade, pNR.EAN, pNR.Cest, pNR.NCM, pNR.Tabela, "
    "pNR.cfop_dentro_uf, pNR.cfop_fora_uf, pNR.icms_fuf_cpf, pNR.icms_fuf_cnpj, pNR.icms_duf_cpf, "
    "pNR.icms_duf_cnpj, p.Vorta1, p.Vorta2, p.Vorta3, p.Vorta4, p.Vorta5, p.Vorta6, pNR.Vorta1 as "
    "Preco1_NR, pNR.quant1, pNR.Embalagem, p.Estoque_Maximo, pNR.Obs, p.Querma1, p.Querma2, "
    "p.Querma3, p.Querma4, pNR.ultima_chegada, pNR.Dolar_Entrada, pNR.Novidades, p.Custo_Filial, "
    "p.despesa, iif(p.Cat = null or p.Cat = 0, 100, p.cat) as Cat, pNR.despesa as Desp_Normal, "
    "pNR.ipi as Ipi_Saida, pNR.pis as PIS_Saida, pNR.cofins as cofins_Saida, p.custo_Saida, "
    "pNR.cst_icms, pNR.cst_ipi, pNR.cst_pis, pNR.cst_cofins, Coalesce(pNR.Calc_Auto, 'SIM') as "
    "Calc_Auto, pNR.Dolar_Entrada_Calculado, Coalesce(pNR.Site, 'N') Site, Coalesce(n.flag1, 0) "
    "flag1, Coalesce(n.flag2, 0) flag2, Coalesce(n.flag3, 0) flag3, Coalesce(n.flag4, 0) flag4, "
    "Coalesce(n.flag5, 0) flag5, Coalesce(n.flag6, 0) flag6, n.flag_abc flagAbc, "
    "coalesce(c.dola_negociado, 0) as dola_negociado, coalesce(c.dola_calculado, 0) as "
    "dola_calculado, coalesce(c.dola_pago, 0) as dola_pago, coalesce(c.dola_recalculado, 0) as "
    "dola_recalculado, c.dola_dt_negociado, c.dola_dt_calculado, c.dola_dt_pago, "
    "c.dola_dt_recalculado, p50.codigo cod50, p60.codigo cod60, p70.codigo cod70, p80.codigo "
    "cod80, p90.codigo cod90, coalesce(pm.valor, 0) preco_minimo, coalesce(pm.valor2, 0) "
    "preco_minimo2 From Produtos p Left Join Calculo c on (c.codigo = p.codigo) Left Join "
    "N_Promocao n on (n.produto = p.codigo_referencia) inner join produtos pnr on (pnr.codigo = "
    "p.codigo_referencia) left join produtos p50 on (p50.codigo_referencia = pNR.codigo and "
    "p50.codigo between 5000000 and 5999999) left join produtos p60 on (p60.codigo_referencia = "
    "pNR.codigo and p60.codigo between 6000000 and 6999999) left join produtos p70 on "
    "(p70.codigo_referencia = pNR.codigo and p70.codigo between 7000000 and 7999999) left join "
    "produtos p80 on (p80.codigo_referencia = pNR.codigo and p80.codigo between 8000000 and "
    "8999999) left join produtos p90 on (p90.codigo_referencia = pNR.codigo and p90.codigo "
    "between 9000000 and 9999999) left join produtos_preco_minimo pm on (pm.produto = "
    "p.codigo_referencia) Where (p.Codigo = :Codigo )";
inline constexpr const char* kCalculationRecordSql =
    " Select * From Calculo  Where Codigo = :Codigo";

class ProductLoader {
  public:
    // What a load asks of the other modules of the window, which the window connects.
    class LoadSteps {
      public:
        virtual void ClearFooter() = 0;
        // The footer of the store whose radio button is checked.
        virtual void FillStoreFooter() = 0;
        virtual void DisablePromotionPanel() = 0;
        virtual void EnablePromotionPanel() = 0;
        // The promotion strip of the footer and the stock label Label15.
        virtual void FillPromotionPanel() = 0;
        // The restricted-promotion check of the rights, after the save buttons are set.
        virtual void CheckRestrictedPromotions() = 0;
        // The load is over: the sheet shows the product.
        virtual void ProductLoaded() = 0;

      protected:
        ~LoadSteps() = default;
    };

    // The main window's own controls that a load works on: the window makes them and fills this
    // once (a test may make them on a form of its own, without the window).
    struct View {
        toolkit::Control& Panel1;        // the status line
        toolkit::Control& Grupo;         // the footer's group box
        toolkit::Control& panCompras;    // the purchases panel "Rodapé Geral", closed by a load
        toolkit::Control& Button7;       // the button that opens it
        toolkit::Control& eRodape;       // "Exibir rodapé": whether a load fills the footer
        toolkit::Control& panEmbalagem;  // the packaging panel
        toolkit::Control& Label57;       // "Último Cálculo: " the user and when
        toolkit::Control& Label30;       // "NOVO CÁLCULO", "CÁLCULO EM LOTE" of the record
        toolkit::Control& Label61;       // cleared with the sheet
        toolkit::Control& Label1;        // cleared with the sheet
    };

    // Binds the handlers of eCodigo, eData's enter and the clicks of lblCodigo and lblProduto.
    ProductLoader(pricing::CalculationSheet& sheet, const View& view, data::Database& database,
                  toolkit::StatusLine& status, LoadSteps& steps);

    void eCodigoEnter(toolkit::Control& sender);
    void eCodigoKeyPress(toolkit::Control& sender, char32_t& key);
    void eCodigoExit(toolkit::Control& sender);
    // Puts the reference code into eCodigo, selected, so that Enter loads the reference product.
    void lblCodigoClick(toolkit::Control& sender);

    // The whole load (entering eData).
    void LoadProduct();
    // Label57: who calculated the product last, and when.
    void ShowLastCalculationUser();
    // The head store's prices and its last margin for the typed code.
    void ReadHeadStorePrices();
    // The product row and its reference product; false when the code does not exist.
    bool ReadProductRow();
    // The last saved calculation of the reference product.
    void ReadCalculationRecord();

    // The statements this module has run since it was made.
    std::size_t statementCount() const { return statements_; }

  private:
    data::Query& read(std::string sql);
    void status(const std::string& text) { status_.ShowStatus(text); }

    pricing::CalculationSheet& sheet_;
    pricing::WindowState& state_;
    toolkit::Form& form_;
    View view_;
    data::Database& database_;
    toolkit::StatusLine& status_;
    LoadSteps& steps_;
    std::size_t statements_ = 0;
    // The columns that a load reads of the head store's prices, the product row and the
    // calculation record, each found by name once per prepared statement.
    static constexpr std::size_t kProductRowColumns = 57;
    static constexpr std::size_t kRecordColumnsRead = 24;
    data::ColumnIndexes<7> headStoreColumns_;
    data::ColumnIndexes<kProductRowColumns> productColumns_;
    data::ColumnIndexes<kRecordColumnsRead> recordColumns_;
    // The window's controls that a load works on by name, each looked up once.
    toolkit::NamedControl btGravar_{form_, "btGravar"};
    toolkit::NamedControl btRepetir_{form_, "btRepetir"};
    toolkit::NamedControl Button5_{form_, "Button5"};
    toolkit::NamedControl btCalcular_{form_, "btCalcular"};
    toolkit::NamedControl btFlags_{form_, "btFlags"};
    toolkit::NamedControl chCalculado_{form_, "chCalculado"};
    toolkit::NamedControl eAutomatico_{form_, "eAutomatico"};
    toolkit::NamedControl eBikeUsada_{form_, "eBikeUsada"};
    toolkit::NamedControl eDolar_{form_, "eDolar"};
    toolkit::NamedControl eECommerce_{form_, "eECommerce"};
    toolkit::NamedControl LabelLucroVorta_{form_, "LabelLucroVorta"};
    toolkit::NamedControl lblCodigo_{form_, "lblCodigo"};
    toolkit::NamedControl lblItens_{form_, "lblItens"};
    toolkit::NamedControl label15_{form_, "Label15"};
    // The date pickers of the dollar rows, in pricing::kDollarRows' order.
    std::array<toolkit::NamedControl, pricing::kDollarRows.size()> dollarDates_{
        {{form_, pricing::kDollarRows[0].date},
         {form_, pricing::kDollarRows[1].date},
         {form_, pricing::kDollarRows[2].date},
         {form_, pricing::kDollarRows[3].date}}};
};

}  // namespace pravec::product
