// Every SQL statement that the program runs (support/program_statements.h), against the schema of
// db/: each one prepares, and runs with sample values on a small product family (rolled back
// afterwards), so a column or table that the schema lacks, or a type that does not take the
// program's values, shows up here.

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "data/connection.h"
#include "data/sql_text.h"
#include "support/program_statements.h"
#include "support/temp_databases.h"

namespace pravec::data {
namespace {

using testsupport::TempDatabases;

using testsupport::kProgramStatements;
using testsupport::ProgramStatement;
using testsupport::programValue;
using testsupport::StatementDb;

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

// Rows for the support database. VALORES_PADRAO gets two equal rows, so an unfiltered read of it
// has more than one row to fetch.
constexpr const char* kSupportRows = R"(
INSERT INTO Propriedade (ID, NOME, VALOR) VALUES (1, 'PERMISSAO_CALCULO', 'ana; fulano');
INSERT INTO Propriedade (ID, NOME, VALOR) VALUES (2, 'PERMISSAO_CALCULO_PROMOCOES', 'x: 12;13 , ana');
INSERT INTO VALORES_PADRAO (VALOR) VALUES (9.90);
INSERT INTO VALORES_PADRAO (VALOR) VALUES (9.90);
)";

// The two databases are built and filled once for the suite, so a test has to leave their rows as
// it found them; the one below rolls back after each statement.
class ProgramStatements : public ::testing::Test {
  protected:
    // One connection fills both databases in turn, so each script has to follow the connect to its
    // own database. What executeScript writes is committed: the test reads it through connections
    // of its own.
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

// The class only declares this member, since it is not inline there; without this definition the
// program would not link.
std::unique_ptr<TempDatabases> ProgramStatements::databases_;

TEST_F(ProgramStatements, EveryStatementPreparesAndRunsOnTheSchema) {
    Connection store;
    Connection support;
    TempDatabases::connect(store, databases_->storePath());
    TempDatabases::connect(support, databases_->supportPath());
    for (const ProgramStatement& s : kProgramStatements) {
        SCOPED_TRACE(s.name);
        Connection& connection = s.db == StatementDb::Store ? store : support;
        Transaction transaction(connection);
        Query query(connection, transaction);
        transaction.start();
        query.setSql(s.sql);
        // A statement that does not prepare ends the whole test here, and those after it are not
        // tried. A DatabaseError while running is only recorded below, and the loop goes on.
        ASSERT_NO_THROW(query.prepare());
        // toPositional gives one upper-case name per placeholder, so a name used twice is simply
        // set twice. 1234567 and ana are a product and a user in the inserted rows, so a lookup by
        // either has something to find.
        for (const std::string& name : toPositional(s.sql).names) {
            query.param(name) = programValue(name, 1234567, "ana");
        }
        try {
            if (query.fieldCount() > 0) {
                query.open();
                // Fetching to the end and converting each field brings out errors that preparing
                // alone does not show; the text itself is not needed.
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
        // Placed after the try, so it also follows a recorded failure. Without it, a DELETE or
        // UPDATE would change the rows that later statements look for.
        transaction.rollback();
    }
}

}  // namespace
}  // namespace pravec::data
