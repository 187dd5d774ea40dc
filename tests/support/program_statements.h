/*
 * Holds a compile-time table of SQL texts, each with a lookup name and the database it belongs to,
 * and supplies sample values for their parameters. programStatement turns a name into its text and
 * throws when there is none. programValue is independent of it: it sees only a parameter's name,
 * not the statement, so PROMOCAO or FLAG1 gets the same value wherever it occurs. To execute a
 * text, a caller takes it from the table, connects to the database its entry names and asks
 * programValue for each parameter in turn. Nothing here opens a connection or runs SQL, and many
 * of the texts update or delete rows.
 */
#pragma once
// Statements of the program by name, with the database each runs on: the floors of the
// benchmarks run them, and the demo installation's test (tests/demo) reads the demo's databases
// with them. A copy of the program's texts kept by hand; what the program itself runs is checked
// on the schema by support/recorded_statements.h, with the sample values of programValue below.

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

#include "data/value.h"
#include "platform/clock.h"

namespace pravec::testsupport {

// Tag that tells a caller which connection an entry needs. The three texts that read Propriedade
// and VALORES_PADRAO are Support and the others are Store. The tag is set by hand and nothing here
// compares it with the tables named in the SQL, so a new entry needs it chosen with care.
enum class StatementDb { Store, Support };

// A plain aggregate, so the table can be constexpr and its entries are written in member order:
// name, database, text. The two pointers refer to string literals, which live as long as the
// program, so nothing owns or frees them. Both have the same type, so an entry with name and text
// exchanged still compiles and only shows when a lookup fails.
struct ProgramStatement {
    // Lookup key, compared exactly, including case and spaces. It has to be unique: with a
    // duplicate, programStatement would return the earlier entry and the later one could not be
    // reached by name. Renaming an entry breaks callers only at run time, with the exception from
    // the lookup.
    const char* name;
    // programStatement does not hand this back. Code that has to choose a connection for itself
    // walks kProgramStatements and reads it next to the text.
    StatementDb db;
    // Parameters are written as :Name and their case differs between texts, as in :Codigo and
    // :codigo, while programValue knows them in capitals only. A name can occur several times in
    // one text: the batch quantity uses :Quantidade for four columns, and each gets the same
    // value. Some texts, such as the promotion clean-ups, take no parameter.
    const char* sql;
};

// The compiler joins neighbouring literals with nothing between them, so the space between two
// words must stand inside one of the quotes: "Delete From " followed by "Tabela" works, without
// that space the words run together. Leading, trailing and doubled spaces and the \n are part of
// the texts and are kept as they are. The array length follows from the entries, so adding one
// needs no other change, and anything that loops over the table picks it up, including texts that
// delete rows without a parameter to limit them.
inline constexpr ProgramStatement kProgramStatements[] = {
    // Rights and standard prices, in the support database.
    {"right check", StatementDb::Support, "SELECT ID, VALOR FROM Propriedade WHERE NOME = :Nome"},
    {"promotion right", StatementDb::Support,
     "SELECT ID, Valor FROM Propriedade WHERE NOME = 'PERMISSAO_CALCULO_PROMOCOES'"},
    {"standard prices", StatementDb::Support,
     "SELECT DISTINCT VALOR FROM VALORES_PADRAO ORDER BY VALOR"},

    // Product loading.
    {"last calculating user", StatementDb::Store,
     " select first 1 usuario, data_hora from log_calculo  where codigo = :Codigo"
     " order by data_hora desc "},
    {"head store prices", StatementDb::Store,
     " Select Produtos.Vorta1, Produtos.Vorta2, Produtos.Vorta3, Produtos.Vorta4, "
     "Produtos.Vorta5, Produtos.Vorta6, Calculo.Lucro From Produtos, Calculo Where "
     "(Produtos.Codigo = Calculo.Codigo) and (Produtos.Codigo = :Codigo)     "},
    {"product row", StatementDb::Store,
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
    {"calculation record", StatementDb::Store, " Select * From Calculo  Where Codigo = :Codigo"},

    // Footer.
    {"sales", StatementDb::Store,
     " select m.data, p.codigo, current_date - m.data as dias, m.tipo_pedido as tipo, "
     "p.tipo_pagamento as pag, sum(p.quantidade) as quant, sum(p.quantidade * p.valor_unitario) "
     "as vendas, sum(p.quantidade * (p.valor_unitario - p.custo)) as lucro from pedidos_mestre m "
     "inner join pedidos_produtos p on (p.cod_pedido = m.pedido) where (m.data >= current_date - "
     "366) and (p.codigo_referencia = :Codigo) group by 1,2,3,4,5 "},
    {"last arrival", StatementDb::Store,
     "select er.data, er.quantidade as quant, e.obs, e.fornecedor, er.estoque_anterior from "
     "entradaresumo er inner join entradas e on (e.codpro = er.id) where (er.id = :codigo) and "
     "(e.data = er.data) and (e.quant = er.quantidade) "},
    {"earlier arrivals", StatementDb::Store,
     "select first 3 e.data, e.quant, e.fornecedor from entradas e where e.codpro = :codigo and "
     "((e.obs like 'LAN%' and e.quant > 0 and e.obs not like 'BALAN%O' and e.cod_fornecedor is "
     "not null) or (e.obs = 'MONTAGEM - ENTRADA')) order by id desc "},

    // Sheet side features.
    {"family CAT", StatementDb::Store,
     "Update produtos set cat = :cat where codigo_referencia = :codigo"},
    {"out-of-state prices", StatementDb::Store,
     "Select Codigo, Codigo_Referencia as CodRef, Querma1, Querma2, Querma3, Querma4 From "
     "Produtos Where Codigo_Referencia = :Codigo_Referencia"},
    {"in-state prices", StatementDb::Store,
     "Select Codigo, Codigo_Referencia as CodRef, Vorta1, Vorta2, Vorta3, Vorta4 From Produtos "
     "Where Codigo_Referencia = :Codigo_Referencia"},

    // Save.
    {"promotion clean-up ZMA-1", StatementDb::Store,
     "Delete From Tabela Where promocao in ('NULO') "},
    {"promotion clean-up", StatementDb::Store,
     "Delete From Tabela Where promocao in ('90000', 'NULO') "},
    {"previous prices of a family", StatementDb::Store,
     " select codigo_referencia, codigo, tabela, vorta1, vorta2, vorta3, vorta4, vorta5, vorta6, "
     "estoque_atual, custo_saida, custo_filial, preco_fabrica from produtos where "
     "codigo_referencia = :Codigo order by codigo "},
    {"previous prices of a row", StatementDb::Store,
     " select codigo_referencia, codigo, tabela, vorta1, vorta2, vorta3, vorta4, vorta5, vorta6, "
     "estoque_atual, custo_saida, custo_filial, preco_fabrica from produtos where codigo = "
     ":Codigo order by codigo "},
    {"previous price snapshot", StatementDb::Store,
     " Update or insert into preco_anterior (Data, produto, codigo_promocional, tabela, "
     "promocao_n, preco1, preco2, preco3, preco4, preco5, preco6, custo_saida, custo_filial, "
     "preco_fabrica, estoque, execucao) Values (:Data, :produto, :cod_prom, :tabela, 0, :preco1, "
     ":preco2, :preco3, :preco4, :preco5, :preco6, :custo_saida, :custo_filial, :preco_fabrica, "
     ":estoque, :execucao) Matching (codigo_promocional) "},
    {"product prices", StatementDb::Store,
     "Update Produtos Set Vorta1 = :Vorta1, Vorta2 = :Vorta2, Vorta3 = :Vorta3, Vorta4 = :Vorta4, "
     "Vorta5 = :Vorta5, Vorta6 = :Vorta6, Querma1 = :Querma1, Querma2 = :Querma2, Querma3 = "
     ":Querma3, Querma4 = :Querma4, VortaAnt1 = :VortaAnt1, VortaAnt2 = :VortaAnt2, VortaAnt3 = "
     ":VortaAnt3, VortaAnt4 = :VortaAnt4, Cat = :Cat, Custo_Filial = :Custo_Filial, Custo_Saida "
     "= :Custo_Saida, Despesa = :Despesa, Preco_Fabrica = :Preco_Fabrica, Desconto = :Desconto, "
     "Quant1 = :Quant1, Quant2 = :Quant2, Quant3 = :Quant3, Quant4 = :Quant4, Comissao = "
     ":Comissao, Dolar_Entrada = :Dolar_Entrada, Dolar_Entrada_Calculado = "
     ":Dolar_Entrada_Calculado, Site = :Site Where Codigo = :Codigo"},
    {"six prices", StatementDb::Store,
     "Update Produtos Set Vorta1 = :Vorta1, Vorta2 = :Vorta2, Vorta3 = :Vorta3, Vorta4 = :Vorta4, "
     "Vorta5 = :Vorta5, Vorta6 = :Vorta6 Where Codigo = :Codigo"},
    {"prices of a batch row", StatementDb::Store,
     "Select Vorta1, Vorta2, Vorta3, Vorta4, Vorta5, Vorta6, Custo_Saida, Nome From Produtos "
     "Where Codigo = :Codigo"},
    {"promotion row removal", StatementDb::Store, " Delete from tabela where codigo = :codigo "},
    {"calculation history", StatementDb::Store,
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
    {"promotion copy", StatementDb::Store,
     "Select codigo, vorta1, vorta2, vorta3, vorta4, quant1, quant2, quant3, quant4, "
     "Codigo_Referencia from produtos where codigo = :Codigo"},
    {"promotion entry", StatementDb::Store,
     "Insert Into Tabela (Quant1, Quant2, Quant3, Quant4, Valor1, Valor2, Valor3, Valor4, Codigo, "
     "Promocao, CodRef, loja) Values (:Quant1, :Quant2, :Quant3, :Quant4, :Valor1, :Valor2, "
     ":Valor3, :Valor4, :Codigo, :Promocao, :CodRef, 'TELURA')"},
    {"promotion exit", StatementDb::Store, "Delete From Tabela Where Codigo = :Codigo"},
    {"promotion exit with the 80 000 copy", StatementDb::Store,
     "Delete From Tabela Where Codigo in (:Codigo, :Cod80)"},
    {"promotion quantities", StatementDb::Store,
     "update produtos set quant1 = :pQuant1, quant2 = :pQuant2, quant3 = :pQuant3, quant4 = "
     ":pQuant4 where codigo = :pCodigo"},
    {"promotion quantities on the head store", StatementDb::Store,
     "execute procedure produtos_atualiza_quant(:Codigo, :Quant1, :Quant2, :Quant3, :Quant4)"},
    {"promotion row of a save", StatementDb::Store,
     "Update or insert into tabela (promocao, loja, valor1, valor2, valor3, valor4, quant1, "
     "quant2, quant3, quant4, codigo, classe, nome, filo, codref) values (:promocao, :loja, "
     ":valor1, :valor2, :valor3, :valor4, :quant1, :quant2, :quant3, :quant4, :codigo, :classe, "
     ":nome, :filo, :codref) matching (codigo)"},
    {"batch title row", StatementDb::Store,
     "Update or insert into tabela (promocao, loja, codigo, codref, titulo) values (:promocao, "
     ":loja, :codigo, :codref, :titulo) matching (codigo)"},
    {"in a promotion table", StatementDb::Store,
     "Select Codigo From Tabela Where (Promocao in ('50000','60000','70000','80000','90000')) and "
     "(Codigo = :Codigo)"},
    {"promotion panel", StatementDb::Store,
     " Select Codigo, Vorta1, Vorta2, Vorta3, Vorta4, Quant1, Quant2, Quant3, Quant4, "
     "Estoque_Atual From Produtos Where Codigo_Referencia = :Codigo"},

    // Flags.
    {"flags dialog", StatementDb::Store,
     "Update or Insert into n_promocao (produto, flag1, flag2, flag3, flag4, flag5, flag6, "
     "flag_Abc)    Values (:produto, :flag1, :flag2, :flag3, :flag4, :flag5, :flag6, :flagAbc) "
     "Matching (Produto) "},
    {"numerical promotion", StatementDb::Store,
     "Update or Insert into n_promocao (produto, flag2)    Values (:produto, :promocao ) Matching "
     "(Produto) "},
    {"commission promotion", StatementDb::Store,
     "Update or Insert into n_promocao (produto, flag1)    Values (:produto, :promocao ) Matching "
     "(Produto) "},
    {"web mark", StatementDb::Store,
     " Update Produtos Set site = :site where codigo_referencia = :Codigo"},
    {"promotion mark", StatementDb::Store,
     "Update Produtos Set Calc_Auto = :Calc_Auto Where Codigo_Referencia = :Codigo"},
    {"batch promotion flags", StatementDb::Store,
     "Update or Insert into n_promocao (produto , flag1, flag2, flag3, flag4, flag5, flag6, "
     "flag_abc) Values (:produto, :flag1, :flag2, :flag3, :flag4, :flag5, :flag6, :flag_abc) "
     "Matching (Produto) "},
    {"batch purchase flags", StatementDb::Store,
     "Update or Insert into n_compras (produto , flag1, flag2, flag3, observacao) Values "
     "(:produto, :flag1, :flag2, :flag3, :observacao) Matching (Produto) "},

    // Batch.
    {"typed code", StatementDb::Store,
     "Select Codigo, Codigo_Referencia, Nome, Tipo, Cor, Vorta2 From Produtos Where Codigo = "
     ":Codigo"},
    {"family of a spreadsheet line", StatementDb::Store,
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
    {"batch origin", StatementDb::Store,
     "Update produtos set origem_produto = :origem where codigo_referencia = :codigo"},
    {"batch quantity", StatementDb::Store,
     "Update Produtos Set        Quant1 = :Quantidade,    Quant2 = :Quantidade,    Quant3 = "
     ":Quantidade,    Quant4 = :Quantidade   Where Codigo = :Codigo"},
    {"out of every promotion table", StatementDb::Store,
     "DELETE FROM TABELA WHERE CODREF = :Codigo\nAND CODIGO <> CODREF"},
    {"out of the 50 000 table", StatementDb::Store,
     "DELETE FROM TABELA WHERE CODREF = :Codigo\nAND CODIGO BETWEEN 5000000 AND 5999999"},
};

// The text of the program's statement of that name.
inline const char* programStatement(std::string_view name) {
    // Scans in table order and stops at the first match. The returned pointer refers to a literal,
    // so it stays valid for the whole run and must not be freed.
    for (const ProgramStatement& s : kProgramStatements) {
        // One side is a string_view, so this compares characters and not addresses, and a name
        // built at run time matches too. Case counts: "Sales" does not find "sales".
        if (s.name == name)
            return s.sql;
    }
    // A misspelled or removed name stops the caller here, with the name in the message, instead of
    // passing a null text on to the database. The conversion to std::string is needed because a
    // literal and a string_view cannot be joined with +.
    throw std::logic_error("no program statement " + std::string(name));
}

// The value the program would bind to a parameter of this name (the statements' names, in capitals)
// for the product `code` and the user `user`.
inline data::Value programValue(const std::string& name, int code, const std::string& user) {
    // Built once, on the first call, and shared by later ones, so it can hold only texts that
    // depend on neither `code` nor `user`. The keys are capitals and the search is exact: "Nome"
    // would miss and end in the numeric branch at the bottom. FLAGABC and FLAG_ABC are both listed
    // because the flags dialog and the batch spell that parameter differently. EXECUCAO is bound
    // as text, although it reads like a date and time.
    static const std::map<std::string, std::string> texts = {
        {"NOME", "PERMISSAO_CALCULO"},
        {"LOJA", "TELURA"},
        {"PROMOCAO", "50000"},
        {"TABELA", "NR"},
        {"CLASSE", "PNEUS MOTO"},
        {"FILO", "M"},
        {"TITULO", "CALCULO EM LOTE"},
        {"SITE", "S"},
        {"CALC_AUTO", "NAO"},
        {"FLAGABC", "A"},
        {"FLAG_ABC", "A"},
        {"OBSERVACAO", "COMPRAR"},
        {"LANCADO", "SIM"},
        {"NOVO_CALCULO", "S"},
        {"CALCULO_LOTE", "S"},
        {"ARQUIVO", "lista.xml"},
        {"EXECUCAO", "15/03/2024 10:30:00"},
        // The batch binds flags as the texts of its list.
        {"FLAG1", "1"},
        {"FLAG2", "2"},
        {"FLAG3", "3"},
        {"FLAG4", "4"},
        {"FLAG5", "5"},
        {"FLAG6", "6"},
    };
    // Exactly one branch below fills this, and the last one takes whatever is left, so it never
    // goes back unset.
    data::Value v;
    // The map is asked first, so an entry there wins over the branches below: adding DATA to it,
    // for example, would silently replace today's date by a text.
    if (const auto t = texts.find(name); t != texts.end()) {
        v.setString(t->second);
    } else if (name == "USUARIO") {
        // Kept out of the map because the map is built once, while the user can differ from call
        // to call.
        v.setString(user);
    } else if (name == "CODIGO" || name == "PCODIGO" || name == "PRODUTO" || name == "COD_PROM" ||
               name == "CODREF" || name == "CODIGO_REFERENCIA") {
        // A row's own code and its family's reference code get the same number. In a text that
        // binds both, such as the promotion entry with :Codigo and :CodRef, the product therefore
        // acts as the head of its own family.
        v.setInt(code);
    } else if (name == "COD80") {
        // Keeps the last six digits and puts them in the 8000000 range, which the product row text
        // searches for its p80 copy. Code 1234 gives 8001234, and so does 5001234, since 5001234 %
        // 1000000 is 1234.
        v.setInt(8000000 + code % 1000000);
    } else if (name == "DATA") {
        // The one value that changes from day to day, so a test must not compare what was stored
        // from it with a fixed date.
        v.setDate(platform::today());
    } else if (name == "HORA") {
        // Fixed, unlike the date, so repeated runs bind the same time.
        v.setTime({14, 5, 9});
    } else if (name == "DT_ENTRADA" || name.rfind("DOLA_DT_", 0) == 0) {
        // rfind with position 0 can match only at the start, which makes it a prefix test.
        // DOLA_DT_PAGO and its three siblings match; DOLA_PAGO does not and gets the number below.
        v.setDateTime({{1900, 1, 1}, 0, 0, 0});
    } else {
        // Catches every other name: prices, costs, rates, quantities. 1290 with scale -2 is 12.90.
        // An unknown or wrongly cased name lands here too, without an error, so a new parameter
        // whose column cannot take such a number needs a map entry or a branch of its own.
        v.setScaled(1290, -2);
    }
    return v;
}

}  // namespace pravec::testsupport
