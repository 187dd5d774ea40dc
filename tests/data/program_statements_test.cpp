// Every SQL statement that the program runs, against the schema of db/: each one prepares, and runs
// with sample values on a small product family (rolled back afterwards), so a column or table that
// the schema lacks, or a type that does not take the program's values, shows up here.
//
// The texts are the program's own. Where the program appends a code to the text, the code is a
// parameter here, as the layer requires of values from outside.

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "data/connection.h"
#include "data/sql_text.h"
#include "support/temp_databases.h"

namespace pravec::data {
namespace {

using testsupport::TempDatabases;

enum class Db { Store, Support };

struct Statement {
    const char* name;
    Db db;
    const char* sql;
};

const Statement kStatements[] = {
    // Rights and standard prices, in the support database.
    {"right check", Db::Support,
     "SELECT ID FROM Propriedade WHERE NOME = 'PERMISSAO_CALCULO' AND   VALOR LIKE :Valor"},
    {"promotion right", Db::Support,
     "SELECT ID, Valor FROM Propriedade WHERE NOME = 'PERMISSAO_CALCULO_PROMOCOES'"},
    {"standard prices", Db::Support, "SELECT DISTINCT VALOR FROM VALORES_PADRAO ORDER BY VALOR"},

    // Product loading.
    {"last calculating user", Db::Store,
     " select first 1 usuario, data_hora from log_calculo  where codigo = :Codigo"
     " order by data_hora desc "},
    {"head store prices", Db::Store,
     " Select Produtos.Vorta1, Produtos.Vorta2, Produtos.Vorta3, Produtos.Vorta4, "
     "Produtos.Vorta5, Produtos.Vorta6, Calculo.Lucro From Produtos, Calculo Where "
     "(Produtos.Codigo = Calculo.Codigo) and (Produtos.Codigo = :Codigo)     "},
    {"product row", Db::Store,
     "Select p.Codigo, p.Codigo_Referencia, pNR.Nome, pNR.Tipo, pNR.Cor, pNR.Cor_id, pNR.Classe, "
     "pNR.classe_id, pNR.Estoque_Atual as Estoque, pNR.Filo, pNR.Origem_Produto as Origem, "
     "pNR.Fabricante, pNR.Fabricante_id, pNR.Unidade, pNR.EAN, pNR.Cest, pNR.NCM, pNR.Tabela, "
     "pNR.cfop_dentro_uf, pNR.cfop_fora_uf, pNR.icms_fuf_cpf, pNR.icms_fuf_cnpj, "
     "pNR.icms_duf_cpf, pNR.icms_duf_cnpj, p.Vorta1, p.Vorta2, p.Vorta3, p.Vorta4, p.Vorta5, "
     "p.Vorta6, pNR.Vorta1 as Preco1_NR, pNR.quant1, pNR.Embalagem, p.Estoque_Maximo, pNR.Obs, "
     "p.Querma1, p.Querma2, p.Querma3, p.Querma4, pNR.ultima_chegada, pNR.Dolar_Entrada, "
     "pNR.Novidades, p.Custo_Filial, p.despesa, iif(p.Cat = null or p.Cat = 0, 100, p.cat) as "
     "Cat, pNR.despesa as Desp_Normal, pNR.ipi as Ipi_Saida, pNR.pis as PIS_Saida, pNR.cofins as "
     "cofins_Saida, p.custo_Saida, pNR.cst_icms, pNR.cst_ipi, pNR.cst_pis, pNR.cst_cofins, "
     "Coalesce(pNR.Calc_Auto, 'SIM') as Calc_Auto, pNR.Dolar_Entrada_Calculado, "
     "Coalesce(pNR.Site, 'N') Site, Coalesce(n.flag1, 0) flag1, Coalesce(n.flag2, 0) flag2, "
     "Coalesce(n.flag3, 0) flag3, Coalesce(n.flag4, 0) flag4, Coalesce(n.flag5, 0) flag5, "
     "Coalesce(n.flag6, 0) flag6, n.flag_abc flagAbc, coalesce(c.dola_negociado, 0) as "
     "dola_negociado, coalesce(c.dola_calculado, 0) as dola_calculado, coalesce(c.dola_pago, 0) "
     "as dola_pago, coalesce(c.dola_recalculado, 0) as dola_recalculado, c.dola_dt_negociado, "
     "c.dola_dt_calculado, c.dola_dt_pago, c.dola_dt_recalculado, p50.codigo cod50, p60.codigo "
     "cod60, p70.codigo cod70, p80.codigo cod80, p90.codigo cod90, coalesce(pm.valor, 0) "
     "preco_minimo, coalesce(pm.valor2, 0) preco_minimo2 From Produtos p Left Join Calculo c on "
     "(c.codigo = p.codigo) Left Join N_Promocao n on (n.produto = p.codigo_referencia) inner "
     "join produtos pnr on (pnr.codigo = p.codigo_referencia) left join produtos p50 on "
     "(p50.codigo_referencia = pNR.codigo and p50.codigo between 5000000 and 5999999) left join "
     "produtos p60 on (p60.codigo_referencia = pNR.codigo and p60.codigo between 6000000 and "
     "6999999) left join produtos p70 on (p70.codigo_referencia = pNR.codigo and p70.codigo "
     "between 7000000 and 7999999) left join produtos p80 on (p80.codigo_referencia = pNR.codigo "
     "and p80.codigo between 8000000 and 8999999) left join produtos p90 on "
     "(p90.codigo_referencia = pNR.codigo and p90.codigo between 9000000 and 9999999) left join "
     "produtos_preco_minimo pm on (pm.produto = p.codigo_referencia) Where (p.Codigo = :Codigo )"},
    {"calculation record", Db::Store, " Select * From Calculo  Where Codigo = :Codigo"},

    // Footer.
    {"sales", Db::Store,
     " select m.data, p.codigo, current_date - m.data as dias, m.tipo_pedido as tipo, "
     "p.tipo_pagamento as pag, sum(p.quantidade) as quant, sum(p.quantidade * p.valor_unitario) "
     "as vendas, sum(p.quantidade * (p.valor_unitario - p.custo)) as lucro from pedidos_mestre m "
     "inner join pedidos_produtos p on (p.cod_pedido = m.pedido) where (m.data >= current_date - "
     "366) and (p.codigo_referencia = :Codigo) group by 1,2,3,4,5 "},
    {"last arrival", Db::Store,
     "select er.data, er.quantidade as quant, e.obs, e.fornecedor, er.estoque_anterior from "
     "entradaresumo er inner join entradas e on (e.codpro = er.id) where (er.id = :codigo) and "
     "(e.data = er.data) and (e.quant = er.quantidade) "},
    {"earlier arrivals", Db::Store,
     "select first 3 e.data, e.quant, e.fornecedor from entradas e where e.codpro = :codigo and "
     "((e.obs like 'LAN%' and e.quant > 0 and e.obs not like 'BALAN%O' and e.cod_fornecedor is "
     "not null) or (e.obs = 'MONTAGEM - ENTRADA')) order by id desc "},

    // Sheet side features.
    {"family CAT", Db::Store, "Update produtos set cat = :cat where codigo_referencia = :codigo"},
    {"out-of-state prices", Db::Store,
     "Select Codigo, Codigo_Referencia as CodRef, Querma1, Querma2, Querma3, Querma4 From "
     "Produtos Where Codigo_Referencia = :Codigo"},
    {"in-state prices", Db::Store,
     "Select Codigo, Codigo_Referencia as CodRef, Vorta1, Vorta2, Vorta3, Vorta4 From Produtos "
     "Where Codigo_Referencia = :Codigo"},

    // Save.
    {"promotion clean-up ZMA-1", Db::Store, "Delete From Tabela Where promocao in ('NULO') "},
    {"promotion clean-up", Db::Store, "Delete From Tabela Where promocao in ('90000', 'NULO') "},
    {"previous prices of a family", Db::Store,
     " select codigo_referencia, codigo, tabela, vorta1, vorta2, vorta3, vorta4, vorta5, vorta6, "
     "estoque_atual, custo_saida, custo_filial, preco_fabrica from produtos where "
     "codigo_referencia = :Codigo order by codigo "},
    {"previous prices of a row", Db::Store,
     " select codigo_referencia, codigo, tabela, vorta1, vorta2, vorta3, vorta4, vorta5, vorta6, "
     "estoque_atual, custo_saida, custo_filial, preco_fabrica from produtos where codigo = "
     ":Codigo order by codigo "},
    {"previous price snapshot", Db::Store,
     " Update or insert into preco_anterior (Data, produto, codigo_promocional, tabela, "
     "promocao_n, preco1, preco2, preco3, preco4, preco5, preco6, custo_saida, custo_filial, "
     "preco_fabrica, estoque) Values (:Data, :produto, :cod_prom, :tabela, 0, :preco1, :preco2, "
     ":preco3, :preco4, :preco5, :preco6, :custo_saida, :custo_filial, :preco_fabrica, :estoque) "
     "Matching (codigo_promocional) "},
    {"product prices", Db::Store,
     "Update Produtos Set Vorta1 = :Vorta1, Vorta2 = :Vorta2, Vorta3 = :Vorta3, Vorta4 = :Vorta4, "
     "Vorta5 = :Vorta5, Vorta6 = :Vorta6, Querma1 = :Querma1, Querma2 = :Querma2, Querma3 = "
     ":Querma3, Querma4 = :Querma4, VortaAnt1 = :VortaAnt1, VortaAnt2 = :VortaAnt2, VortaAnt3 = "
     ":VortaAnt3, VortaAnt4 = :VortaAnt4, Cat = :Cat, Custo_Filial = :Custo_Filial, Custo_Saida "
     "= :Custo_Saida, Despesa = :Despesa, Preco_Fabrica = :Preco_Fabrica, Desconto = :Desconto, "
     "Quant1 = :Quant1, Quant2 = :Quant2, Quant3 = :Quant3, Quant4 = :Quant4, Comissao = "
     ":Comissao, Dolar_Entrada = :Dolar_Entrada, Dolar_Entrada_Calculado = "
     ":Dolar_Entrada_Calculado, Site = :Site Where Codigo = :Codigo"},
    {"six prices", Db::Store,
     "Update Produtos Set Vorta1 = :Vorta1, Vorta2 = :Vorta2, Vorta3 = :Vorta3, Vorta4 = :Vorta4, "
     "Vorta5 = :Vorta5, Vorta6 = :Vorta6 Where Codigo = :Codigo"},
    {"promotion row removal", Db::Store, " Delete from tabela where codigo = :codigo "},
    {"calculation history", Db::Store,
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
     ":novo_calculo, :calculo_lote, :arquivo) MATCHING (codigo)"},

    // Promotion tables.
    {"promotion copy", Db::Store,
     "Select codigo, vorta1, vorta2, vorta3, vorta4, quant1, quant2, quant3, quant4, "
     "Codigo_Referencia from produtos where codigo = :Codigo"},
    {"promotion entry", Db::Store,
     "Insert Into Tabela (Quant1, Quant2, Quant3, Quant4, Valor1, Valor2, Valor3, Valor4, Codigo, "
     "Promocao, CodRef, loja) Values (:Quant1, :Quant2, :Quant3, :Quant4, :Valor1, :Valor2, "
     ":Valor3, :Valor4, :Codigo, :Promocao, :CodRef, 'TELURA')"},
    {"promotion exit", Db::Store, "Delete From Tabela Where Codigo = :Codigo"},
    {"promotion exit with the 80 000 copy", Db::Store,
     "Delete From Tabela Where Codigo in (:Codigo, :Cod80)"},
    {"promotion quantities", Db::Store,
     "update produtos set quant1 = :pQuant1, quant2 = :pQuant2, quant3 = :pQuant3, quant4 = "
     ":pQuant4 where codigo = :pCodigo"},
    {"promotion quantities on the head store", Db::Store,
     "execute procedure produtos_atualiza_quant(:Codigo, :Quant1, :Quant2, :Quant3, :Quant4)"},
    {"promotion row of a save", Db::Store,
     "Update or insert into tabela (promocao, loja, valor1, valor2, valor3, valor4, quant1, "
     "quant2, quant3, quant4, codigo, classe, nome, filo, codref) values (:promocao, :loja, "
     ":valor1, :valor2, :valor3, :valor4, :quant1, :quant2, :quant3, :quant4, :codigo, :classe, "
     ":nome, :filo, :codref) matching (codigo)"},
    {"batch title row", Db::Store,
     "Update or insert into tabela (promocao, loja, codigo, codref, titulo) values (:promocao, "
     ":loja, :codigo, :codref, :titulo) matching (codigo)"},
    {"in a promotion table", Db::Store,
     "Select Codigo From Tabela Where (Promocao in ('50000','60000','70000','80000','90000')) and "
     "(Codigo = :Codigo)"},
    {"promotion panel", Db::Store,
     " Select Codigo, Vorta1, Vorta2, Vorta3, Vorta4, Quant1, Quant2, Quant3, Quant4, "
     "Estoque_Atual From Produtos Where Codigo_Referencia = :Codigo"},

    // Flags.
    {"flags dialog", Db::Store,
     "Update or Insert into n_promocao (produto, flag1, flag2, flag3, flag4, flag5, flag6, "
     "flag_Abc)    Values (:produto, :flag1, :flag2, :flag3, :flag4, :flag5, :flag6, :flagAbc) "
     "Matching (Produto) "},
    {"numerical promotion", Db::Store,
     "Update or Insert into n_promocao (produto, flag2)    Values (:produto, :promocao ) Matching "
     "(Produto) "},
    {"commission promotion", Db::Store,
     "Update or Insert into n_promocao (produto, flag1)    Values (:produto, :promocao ) Matching "
     "(Produto) "},
    {"web mark", Db::Store, " Update Produtos Set site = :site where codigo_referencia = :Codigo"},
    {"promotion mark", Db::Store,
     "Update Produtos Set Calc_Auto = 'SIM'Where Codigo_Referencia = :Codigo"},
    {"batch promotion flags", Db::Store,
     "Update or Insert into n_promocao (produto , flag1, flag2, flag3, flag4, flag5, flag6, "
     "flag_abc) Values (:produto, :flag1, :flag2, :flag3, :flag4, :flag5, :flag6, :flag_abc) "
     "Matching (Produto) "},
    {"batch purchase flags", Db::Store,
     "Update or Insert into n_compras (produto , flag1, flag2, flag3, observacao) Values "
     "(:produto, :flag1, :flag2, :flag3, :observacao) Matching (Produto) "},

    // Batch.
    {"typed code", Db::Store,
     "Select Codigo, Nome, Tipo, Cor, Vorta2 From Produtos Where Codigo = :Codigo"},
    {"family of a spreadsheet line", Db::Store,
     "Select p.Codigo, p.Nome, p.Tipo, p.Cor, p.Fabricante,\n"
     "p.vorta1, p.vorta2, p.vorta3, p.vorta4, p.vorta5, p.vorta6,\n"
     "a.preco1 p_ant1, a.preco2 p_ant2, a.preco3 p_ant3,\n"
     "a.preco4 p_ant4, a.preco5 p_ant5, a.preco6 p_ant6,\n"
     "coalesce(pm.valor, 0) preco_minimo,\n"
     "coalesce(pm.valor2, 0) preco_minimo2\n"
     "From Produtos p\n"
     "left join preco_anterior a on (a.codigo_promocional = p.codigo)\n"
     "left join produtos_preco_minimo pm on (pm.produto = p.codigo_referencia)\n"
     "Where p.codigo_referencia = :Codigo  and (( p.tabela = 'NR' )\n"
     "or p.tabela = '50' \nor p.tabela = '60' \nor p.tabela = '70' \n"
     "or p.tabela = '80' \nor p.tabela = '90' \n"
     ") order by 1"},
    {"batch origin", Db::Store,
     "Update produtos set origem_produto = :origem where codigo_referencia = :codigo"},
    {"batch quantity", Db::Store,
     "Update Produtos Set        Quant1 = :Quantidade,    Quant2 = :Quantidade,    Quant3 = "
     ":Quantidade,    Quant4 = :Quantidade   Where Codigo = :Codigo"},
    {"out of every promotion table", Db::Store,
     "DELETE FROM TABELA WHERE CODREF = :Codigo\nAND CODIGO <> CODREF"},
    {"out of the 50 000 table", Db::Store,
     "DELETE FROM TABELA WHERE CODREF = :Codigo\nAND CODIGO BETWEEN 5000000 AND 5999999"},
};

// A normal product with a 50 000 copy and a row in every table that the statements read.
constexpr const char* kFamily = R"(
INSERT INTO Produtos (Codigo, Codigo_Referencia, Nome, Tabela, Vorta1, Cat, Quant1, Site)
    VALUES (1234567, 1234567, 'PNEU 90/90', 'NR', 100.00, 0, 3, 'S');
INSERT INTO Produtos (Codigo, Codigo_Referencia, Nome, Tabela, Vorta1)
    VALUES (5234567, 1234567, 'PNEU 90/90', '50', 90.00);
INSERT INTO Calculo (Codigo, Lucro, dola_dt_pago, Hora) VALUES (1234567, 12.5, '2025-01-02 03:04:05', '10:11:12');
INSERT INTO N_Promocao (produto, flag1, flag_abc) VALUES (1234567, 4, 'B');
INSERT INTO produtos_preco_minimo (produto, valor, valor2) VALUES (1234567, 80, 85);
INSERT INTO log_calculo (codigo, usuario, data_hora) VALUES (1234567, 'ana', '2025-01-02 03:04:05');
INSERT INTO pedidos_mestre (pedido, data, tipo_pedido) VALUES (1, CURRENT_DATE - 10, 'VENDA');
INSERT INTO pedidos_produtos (cod_pedido, codigo, codigo_referencia, tipo_pagamento, quantidade,
    valor_unitario, custo) VALUES (1, 5234567, 1234567, 1, 2.5, 90, 60.1234);
INSERT INTO entradas (codpro, data, quant, obs, fornecedor, cod_fornecedor)
    VALUES (1234567, '2025-01-02', 10, 'LANCAMENTO', 'FORNECEDOR', 1);
INSERT INTO entradaresumo (id, data, quantidade, estoque_anterior) VALUES (1234567, '2025-01-02', 10, 2);
INSERT INTO preco_anterior (codigo_promocional, produto, preco1) VALUES (5234567, 1234567, 88);
INSERT INTO Tabela (Codigo, CodRef, Promocao) VALUES (5234567, 1234567, '50000');
)";

constexpr const char* kSupportRows = R"(
INSERT INTO Propriedade (ID, NOME, VALOR) VALUES (1, 'PERMISSAO_CALCULO', 'ana; fulano');
INSERT INTO Propriedade (ID, NOME, VALOR) VALUES (2, 'PERMISSAO_CALCULO_PROMOCOES', 'x: 12;13 , ana');
INSERT INTO VALORES_PADRAO (VALOR) VALUES (9.90);
INSERT INTO VALORES_PADRAO (VALOR) VALUES (9.90);
)";

// A value of the kind the program binds to a parameter of this name; a code for the others.
Value sampleFor(const std::string& name) {
    Value v;
    static const std::map<std::string, std::string> texts = {
        {"VALOR", "%ana%"},
        {"LOJA", "TELURA"},
        {"PROMOCAO", "50000"},
        {"TABELA", "NR"},
        {"CLASSE", "PNEUS"},
        {"NOME", "PNEU 90/90 LUNDRÁ"},
        {"FILO", "PN"},
        {"TITULO", "CALCULO EM LOTE"},
        {"SITE", "S"},
        {"FLAGABC", "A"},
        {"FLAG_ABC", "A"},
        {"OBSERVACAO", "COMPRAR"},
        {"USUARIO", "ana"},
        {"LANCADO", "SIM"},
        {"NOVO_CALCULO", "S"},
        {"CALCULO_LOTE", "S"},
        {"ARQUIVO", "lista.xml"},
        // The batch binds flags as the texts of its list.
        {"FLAG1", "1"},
        {"FLAG2", "2"},
        {"FLAG3", "3"},
        {"FLAG4", "4"},
        {"FLAG5", "5"},
        {"FLAG6", "6"},
    };
    if (const auto t = texts.find(name); t != texts.end()) {
        v.setString(t->second);
    } else if (name == "DATA") {
        v.setDate({2025, 12, 22});
    } else if (name == "HORA") {
        v.setTime({14, 5, 9});
    } else if (name == "DT_ENTRADA" || name.rfind("DOLA_DT_", 0) == 0) {
        v.setDateTime({{1900, 1, 1}, 0, 0, 0});
    } else if (name.rfind("VORTA", 0) == 0 || name.rfind("PRECO", 0) == 0 ||
               name.rfind("VLR_", 0) == 0 || name.rfind("CUSTO", 0) == 0) {
        v.setDouble(12.3456);
    } else {
        v.setInt(1234567);
    }
    return v;
}

class ProgramStatements : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        databases_ = std::make_unique<TempDatabases>();
        Connection c;
        TempDatabases::connect(c, databases_->storePath());
        c.executeScript(kFamily);
        TempDatabases::connect(c, databases_->supportPath());
        c.executeScript(kSupportRows);
    }
    static void TearDownTestSuite() { databases_.reset(); }

    static std::unique_ptr<TempDatabases> databases_;
};

std::unique_ptr<TempDatabases> ProgramStatements::databases_;

TEST_F(ProgramStatements, EveryStatementPreparesAndRunsOnTheSchema) {
    Connection store;
    Connection support;
    TempDatabases::connect(store, databases_->storePath());
    TempDatabases::connect(support, databases_->supportPath());
    for (const Statement& s : kStatements) {
        SCOPED_TRACE(s.name);
        Connection& connection = s.db == Db::Store ? store : support;
        Transaction transaction(connection);
        Query query(connection, transaction);
        transaction.start();
        query.setSql(s.sql);
        ASSERT_NO_THROW(query.prepare());
        for (const std::string& name : toPositional(s.sql).names) {
            query.param(name) = sampleFor(name);
        }
        try {
            if (query.fieldCount() > 0) {
                query.open();
                for (; !query.eof(); query.next()) {
                    for (std::size_t i = 0; i < query.fieldCount(); ++i) {
                        query.field(i).asString();
                    }
                }
            } else {
                query.execSql();
            }
        } catch (const DatabaseError& e) {
            ADD_FAILURE() << e.what();
        }
        transaction.rollback();
    }
}

}  // namespace
}  // namespace pravec::data
