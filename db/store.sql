-- Schema of a store database of the test and demo installation: the tables, columns, the trigger
-- and the stored procedure that Pravec reads and writes in a store's database (every store has
-- one; the head store's database doubles as the head office's). The host installation's real
-- databases hold more; this is what the plug-in needs, with types chosen for it.
--
-- Created with the default character set UTF8 (see pravec::data::createDatabase), so every text
-- column holds UTF-8. Money is NUMERIC(15,2), rates and percentages NUMERIC(15,2), tax amounts and
-- exit costs NUMERIC(15,4) (the program computes them with four decimals), factory values
-- NUMERIC(15,3), codes and quantities INTEGER. Every column list that an UPDATE OR INSERT ...
-- MATCHING names is a primary key.
--
-- Run by pravec::data::createDatabase or Connection::executeScript (statements end with ';',
-- SET TERM changes that for the procedure body, as in isql).

-- Products: normal products (codes 1 000 000 - 4 999 999) and their promotional copies (5 000 000 -
-- 9 999 999), a copy pointing at its normal product through codigo_referencia.
CREATE TABLE Produtos (
    Codigo                  INTEGER NOT NULL,
    Codigo_Referencia       INTEGER,
    Nome                    VARCHAR(100),
    Tipo                    VARCHAR(60),
    Cor                     VARCHAR(40),
    Cor_id                  INTEGER,
    Classe                  VARCHAR(60),
    Classe_id               INTEGER,
    Estoque_Atual           INTEGER,
    Estoque_Maximo          INTEGER,
    Filo                    VARCHAR(10),
    Origem_Produto          INTEGER,
    Fabricante              VARCHAR(60),
    Fabricante_id           INTEGER,
    Unidade                 VARCHAR(6),
    EAN                     VARCHAR(14),
    Cest                    VARCHAR(9),
    NCM                     VARCHAR(10),
    -- 'NR' for a normal product, '50' ... '90' for a copy of that promotion table
    Tabela                  VARCHAR(10),
    cfop_dentro_uf          VARCHAR(5),
    cfop_fora_uf            VARCHAR(5),
    icms_fuf_cpf            NUMERIC(15,2),
    icms_fuf_cnpj           NUMERIC(15,2),
    icms_duf_cpf            NUMERIC(15,2),
    icms_duf_cnpj           NUMERIC(15,2),
    -- cash, 30 days, 30/60 days, 30/60/90 days, counter I, counter II
    Vorta1                  NUMERIC(15,2),
    Vorta2                  NUMERIC(15,2),
    Vorta3                  NUMERIC(15,2),
    Vorta4                  NUMERIC(15,2),
    Vorta5                  NUMERIC(15,2),
    Vorta6                  NUMERIC(15,2),
    -- the previous four term prices
    VortaAnt1               NUMERIC(15,2),
    VortaAnt2               NUMERIC(15,2),
    VortaAnt3               NUMERIC(15,2),
    VortaAnt4               NUMERIC(15,2),
    -- prices for sales outside the state
    Querma1                 NUMERIC(15,2),
    Querma2                 NUMERIC(15,2),
    Querma3                 NUMERIC(15,2),
    Querma4                 NUMERIC(15,2),
    Quant1                  INTEGER,
    Quant2                  INTEGER,
    Quant3                  INTEGER,
    Quant4                  INTEGER,
    Embalagem               VARCHAR(20),
    Obs                     VARCHAR(200),
    ultima_chegada          DATE,
    Dolar_Entrada           NUMERIC(15,2),
    Dolar_Entrada_Calculado NUMERIC(15,2),
    Novidades               VARCHAR(10),
    Custo_Filial            NUMERIC(15,2),
    Custo_Saida             NUMERIC(15,4),
    Despesa                 NUMERIC(15,2),
    Cat                     INTEGER,
    IPI                     NUMERIC(15,2),
    PIS                     NUMERIC(15,2),
    Cofins                  NUMERIC(15,2),
    Preco_Fabrica           NUMERIC(15,3),
    Desconto                NUMERIC(15,2),
    Comissao                NUMERIC(15,2),
    cst_icms                VARCHAR(3),
    cst_ipi                 VARCHAR(3),
    cst_pis                 VARCHAR(3),
    cst_cofins              VARCHAR(3),
    -- enters the promotions: 'SIM' or 'NAO'
    Calc_Auto               VARCHAR(3),
    -- offered in the web shop: 'S' or 'N'
    Site                    VARCHAR(1),
    CONSTRAINT pk_produtos PRIMARY KEY (Codigo)
);
CREATE INDEX produtos_codigo_referencia ON Produtos (Codigo_Referencia);

-- The last calculation of each product code, replaced by every save.
CREATE TABLE Calculo (
    Codigo              INTEGER NOT NULL,
    Loja                VARCHAR(20),
    Data                TIMESTAMP,
    Hora                TIME,
    Usuario             VARCHAR(63),
    Dt_Entrada          TIMESTAMP,
    Nota_Fiscal         NUMERIC(15,2),
    Pedido              NUMERIC(15,2),
    IPI                 NUMERIC(15,2),
    Frete               NUMERIC(15,2),
    Vlr_Frete           NUMERIC(15,4),
    ICM_Entrada         NUMERIC(15,2),
    CAT                 INTEGER,
    ICM_Saida           NUMERIC(15,2),
    Despesa             NUMERIC(15,2),
    Custo_Saida         NUMERIC(15,4),
    Lucro               NUMERIC(15,2),
    Vlr_AVista          NUMERIC(15,2),
    Vlr_30dd            NUMERIC(15,2),
    Vlr_3060dd          NUMERIC(15,2),
    Vlr_306090dd        NUMERIC(15,2),
    Vlr_BALCAO1         NUMERIC(15,2),
    Vlr_BALCAO2         NUMERIC(15,2),
    Lancado             VARCHAR(3),
    Vlr_IPI             NUMERIC(15,4),
    Vlr_ICME            NUMERIC(15,4),
    Substituicao        NUMERIC(15,2),
    Pis                 NUMERIC(15,2),
    Cofins              NUMERIC(15,2),
    Valor_Fabrica       NUMERIC(15,3),
    Vlr_Filial          NUMERIC(15,2),
    Vlr_ICMS            NUMERIC(15,4),
    Vlr_PIS             NUMERIC(15,4),
    Vlr_Cofins          NUMERIC(15,4),
    Pis_Saida           NUMERIC(15,4),
    Vlr_Financeiro      NUMERIC(15,4),
    Cofins_Saida        NUMERIC(15,4),
    IPI_Saida           NUMERIC(15,2),
    Vlr_IPI_Saida       NUMERIC(15,4),
    dola_negociado      NUMERIC(15,2),
    dola_calculado      NUMERIC(15,2),
    dola_pago           NUMERIC(15,2),
    dola_recalculado    NUMERIC(15,2),
    dola_dt_negociado   TIMESTAMP,
    dola_dt_calculado   TIMESTAMP,
    dola_dt_pago        TIMESTAMP,
    dola_dt_recalculado TIMESTAMP,
    -- 'S' or empty
    novo_calculo        VARCHAR(1),
    calculo_lote        VARCHAR(1),
    arquivo             VARCHAR(255),
    CONSTRAINT pk_calculo PRIMARY KEY (Codigo)
);

-- The trail of every calculation saved: who calculated a product code and when, with the prices,
-- the exit cost and the margin saved, and whether a batch saved it (calculo_lote 'S', 'D' for a
-- batch undone) from which list (arquivo). One row per record written into Calculo (trigger
-- calculo_log below), so the trail keeps every earlier calculation that Calculo replaced. Rows
-- written before the trail kept the batch mark have both empty.
CREATE TABLE log_calculo (
    id           INTEGER GENERATED BY DEFAULT AS IDENTITY,
    codigo       INTEGER NOT NULL,
    usuario      VARCHAR(63),
    data_hora    TIMESTAMP,
    Vlr_AVista   NUMERIC(15,2),
    Vlr_30dd     NUMERIC(15,2),
    Vlr_3060dd   NUMERIC(15,2),
    Vlr_306090dd NUMERIC(15,2),
    Vlr_BALCAO1  NUMERIC(15,2),
    Vlr_BALCAO2  NUMERIC(15,2),
    Custo_Saida  NUMERIC(15,4),
    Lucro        NUMERIC(15,2),
    calculo_lote VARCHAR(1),
    arquivo      VARCHAR(255),
    CONSTRAINT pk_log_calculo PRIMARY KEY (id)
);
-- A product's trail newest first (the last calculation on the sheet, its history) walks this
-- index from the product's newest row: PLAN (LOG_CALCULO ORDER LOG_CALCULO_CODIGO_DESC), no sort.
CREATE DESCENDING INDEX log_calculo_codigo_desc ON log_calculo (codigo, data_hora, id);
-- The report of changed prices finds the products calculated in a period by this one.
CREATE INDEX log_calculo_data_hora ON log_calculo (data_hora);

-- Every record written into Calculo, inserted or replaced, appends its row to the trail, in the
-- writer's transaction: a save rolled back leaves no trail. The moment is the record's own date
-- and time of day (the program's clock); a record without a date leaves a row without a moment,
-- which the newest-first reading of the trail puts last.
SET TERM ^ ;
CREATE TRIGGER calculo_log FOR Calculo AFTER INSERT OR UPDATE
AS
BEGIN
    INSERT INTO log_calculo (codigo, usuario, data_hora, Vlr_AVista, Vlr_30dd, Vlr_3060dd,
                             Vlr_306090dd, Vlr_BALCAO1, Vlr_BALCAO2, Custo_Saida, Lucro,
                             calculo_lote, arquivo)
    VALUES (NEW.Codigo, NEW.Usuario,
            CAST(NEW.Data AS DATE) + COALESCE(NEW.Hora, TIME '00:00:00'),
            NEW.Vlr_AVista, NEW.Vlr_30dd, NEW.Vlr_3060dd, NEW.Vlr_306090dd, NEW.Vlr_BALCAO1,
            NEW.Vlr_BALCAO2, NEW.Custo_Saida, NEW.Lucro, NEW.calculo_lote, NEW.arquivo);
END^
SET TERM ; ^

-- Promotion flags of a product family, keyed by the normal product's code.
CREATE TABLE N_Promocao (
    produto  INTEGER NOT NULL,
    flag1    INTEGER,
    flag2    INTEGER,
    flag3    INTEGER,
    flag4    INTEGER,
    flag5    INTEGER,
    flag6    INTEGER,
    -- one letter A to Z, or empty
    flag_abc VARCHAR(1),
    CONSTRAINT pk_n_promocao PRIMARY KEY (produto)
);

-- Purchase flags and note of a product (texts of up to three characters each).
CREATE TABLE n_compras (
    produto    INTEGER NOT NULL,
    flag1      VARCHAR(3),
    flag2      VARCHAR(3),
    flag3      VARCHAR(3),
    observacao VARCHAR(150),
    CONSTRAINT pk_n_compras PRIMARY KEY (produto)
);

-- Minimum prices of a product family: valor for the cash price, valor2 for the others.
CREATE TABLE produtos_preco_minimo (
    produto INTEGER NOT NULL,
    valor   NUMERIC(15,2),
    valor2  NUMERIC(15,2),
    CONSTRAINT pk_produtos_preco_minimo PRIMARY KEY (produto)
);

-- Sales: orders and their lines.
CREATE TABLE pedidos_mestre (
    pedido      INTEGER NOT NULL,
    data        DATE NOT NULL,
    -- 'TRANSFERENCIA' marks a transfer between stores
    tipo_pedido VARCHAR(20),
    CONSTRAINT pk_pedidos_mestre PRIMARY KEY (pedido)
);
CREATE INDEX pedidos_mestre_data ON pedidos_mestre (data);

CREATE TABLE pedidos_produtos (
    id                INTEGER GENERATED BY DEFAULT AS IDENTITY,
    cod_pedido        INTEGER NOT NULL,
    codigo            INTEGER NOT NULL,
    codigo_referencia INTEGER,
    -- 1 is cash
    tipo_pagamento    INTEGER,
    quantidade        NUMERIC(15,3),
    valor_unitario    NUMERIC(15,2),
    custo             NUMERIC(15,4),
    CONSTRAINT pk_pedidos_produtos PRIMARY KEY (id)
);
CREATE INDEX pedidos_produtos_cod_pedido ON pedidos_produtos (cod_pedido);
-- The footer's sales of a family start from its lines and reach each line's order by its key:
-- PLAN SORT (JOIN (P INDEX (PEDIDOS_PRODUTOS_CODREF), M INDEX (PK_PEDIDOS_MESTRE))).
CREATE INDEX pedidos_produtos_codref ON pedidos_produtos (codigo_referencia);

-- Arrivals of goods, and per product the last arrival with the stock before it (id is the
-- product code).
CREATE TABLE entradas (
    id             INTEGER GENERATED BY DEFAULT AS IDENTITY,
    codpro         INTEGER NOT NULL,
    data           DATE,
    quant          INTEGER,
    obs            VARCHAR(100),
    fornecedor     VARCHAR(100),
    cod_fornecedor INTEGER,
    CONSTRAINT pk_entradas PRIMARY KEY (id)
);
-- The footer's last arrival, PLAN JOIN (ER INDEX (PK_ENTRADARESUMO), E INDEX (ENTRADAS_CODPRO)),
-- and the purchases before it, PLAN SORT (E INDEX (ENTRADAS_CODPRO)): a product has few rows.
CREATE INDEX entradas_codpro ON entradas (codpro);

CREATE TABLE entradaresumo (
    id               INTEGER NOT NULL,
    data             DATE,
    quantidade       INTEGER,
    estoque_anterior INTEGER,
    CONSTRAINT pk_entradaresumo PRIMARY KEY (id)
);

-- The prices and costs a product row had before a batch changed them, one row per product row.
CREATE TABLE preco_anterior (
    codigo_promocional INTEGER NOT NULL,
    produto            INTEGER,
    Data               DATE,
    tabela             VARCHAR(10),
    promocao_n         INTEGER,
    preco1             NUMERIC(15,2),
    preco2             NUMERIC(15,2),
    preco3             NUMERIC(15,2),
    preco4             NUMERIC(15,2),
    preco5             NUMERIC(15,2),
    preco6             NUMERIC(15,2),
    custo_saida        NUMERIC(15,4),
    custo_filial       NUMERIC(15,2),
    preco_fabrica      NUMERIC(15,3),
    estoque            INTEGER,
    -- the batch run that kept them (its moment, "dd/mm/yyyy hh:mm:ss"), as its list names it
    execucao           VARCHAR(19),
    CONSTRAINT pk_preco_anterior PRIMARY KEY (codigo_promocional)
);

-- The prices a batch run left a product row with, beside the ones it kept (preco_anterior), and
-- the family's newest calculation trail entry then: its undo puts back only a family that no one
-- changed since.
CREATE TABLE preco_posterior (
    codigo_promocional INTEGER NOT NULL,
    produto            INTEGER,
    execucao           VARCHAR(19),
    preco1             NUMERIC(15,2),
    preco2             NUMERIC(15,2),
    preco3             NUMERIC(15,2),
    preco4             NUMERIC(15,2),
    preco5             NUMERIC(15,2),
    preco6             NUMERIC(15,2),
    ultimo_calculo     INTEGER,
    CONSTRAINT pk_preco_posterior PRIMARY KEY (codigo_promocional)
);

-- The promotion table: a copy is in its promotion while a row holds its code.
CREATE TABLE Tabela (
    Codigo   INTEGER NOT NULL,
    -- '50000' ... '90000', 'INDICAR', 'NULO' or empty
    Promocao VARCHAR(10),
    Loja     VARCHAR(20),
    CodRef   INTEGER,
    Valor1   NUMERIC(15,2),
    Valor2   NUMERIC(15,2),
    Valor3   NUMERIC(15,2),
    Valor4   NUMERIC(15,2),
    Quant1   INTEGER,
    Quant2   INTEGER,
    Quant3   INTEGER,
    Quant4   INTEGER,
    Classe   VARCHAR(60),
    Nome     VARCHAR(100),
    Filo     VARCHAR(10),
    Titulo   VARCHAR(40),
    CONSTRAINT pk_tabela PRIMARY KEY (Codigo)
);
CREATE INDEX tabela_codref ON Tabela (CodRef);
CREATE INDEX tabela_promocao ON Tabela (Promocao);

-- Writes the four sale quantities of one product row (called on the head store's database).
SET TERM ^ ;
CREATE PROCEDURE produtos_atualiza_quant (
    codigo INTEGER,
    quant1 INTEGER,
    quant2 INTEGER,
    quant3 INTEGER,
    quant4 INTEGER)
AS
BEGIN
    UPDATE Produtos
       SET Quant1 = :quant1, Quant2 = :quant2, Quant3 = :quant3, Quant4 = :quant4
     WHERE Codigo = :codigo;
END^
SET TERM ; ^

-- Every user of the installation works on every table: who may do what on the sheet is decided
-- by the rights in the support database, not by grants.
GRANT ALL ON Produtos TO PUBLIC;
GRANT ALL ON Calculo TO PUBLIC;
GRANT ALL ON log_calculo TO PUBLIC;
GRANT ALL ON N_Promocao TO PUBLIC;
GRANT ALL ON n_compras TO PUBLIC;
GRANT ALL ON produtos_preco_minimo TO PUBLIC;
GRANT ALL ON pedidos_mestre TO PUBLIC;
GRANT ALL ON pedidos_produtos TO PUBLIC;
GRANT ALL ON entradas TO PUBLIC;
GRANT ALL ON entradaresumo TO PUBLIC;
GRANT ALL ON preco_anterior TO PUBLIC;
GRANT ALL ON preco_posterior TO PUBLIC;
GRANT ALL ON Tabela TO PUBLIC;
GRANT EXECUTE ON PROCEDURE produtos_atualiza_quant TO PUBLIC;
