/*
 * Gathers the SQL that the program's windows ran and replays it on fresh databases when the test
 * program ends. A window's connection reports to ran(), which appends to the list owned by
 * programStatements(); a global GoogleTest environment later hands that list to
 * checkOnTheSchema(), which runs it statement by statement through run(). The inserted rows and
 * the bound values have to agree: the scripts below use product 1234567 and user 'ana', the same
 * two that run() passes to sampleValue().
 */
#include "support/recorded_statements.h"

#include <gtest/gtest.h>

#include <map>
#include <string_view>

#include "platform/clock.h"
#include "support/temp_databases.h"

namespace pravec::testsupport {

namespace {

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

// sampleValue() binds NOME to 'PERMISSAO_CALCULO', so a lookup by that parameter finds the first
// of these rows.
constexpr const char* kSupportRows = R"(
INSERT INTO Propriedade (ID, NOME, VALOR) VALUES (1, 'PERMISSAO_CALCULO', 'ana; fulano');
INSERT INTO Propriedade (ID, NOME, VALOR) VALUES (2, 'PERMISSAO_CALCULO_PROMOCOES', 'x: 12;13 , ana');
INSERT INTO VALORES_PADRAO (VALOR) VALUES (9.90);
)";

// Runs the statement, reading every field of every row.
void run(data::Connection& connection, const RecordedStatements::Statement& s) {
    // Each statement gets a transaction of its own that ends in a rollback, so a DELETE or UPDATE
    // leaves the rows in place for the statements after it.
    data::Transaction transaction(connection);
    data::Query query(connection, transaction);
    transaction.start();
    // A savepoint that the statement goes back to or releases, as the program set it before.
    for (std::string_view end : {"ROLLBACK TO SAVEPOINT ", "RELEASE SAVEPOINT "}) {
        // "RELEASE SAVEPOINT A" first runs "SAVEPOINT A": substr() keeps what follows the prefix.
        // Without this the server would refuse a savepoint that this new transaction never set.
        if (s.sql.starts_with(end)) {
            query.setSql("SAVEPOINT " + s.sql.substr(end.size()));
            query.execSql();
        }
    }
    query.setSql(s.sql);
    query.prepare();
    // Only the names of the parameters were recorded, not the values the window bound, so the
    // values are made up again from the names.
    for (const std::string& name : s.parameterNames)
        query.param(name) = sampleValue(name, 1234567, "ana");
    // A statement with result columns is read to its last row, since an error in a computed column
    // may come only with the fetch of a row; the others are just executed.
    if (query.fieldCount() > 0) {
        for (query.open(); !query.eof(); query.next()) {
            for (std::size_t i = 0; i < query.fieldCount(); ++i)
                query.field(i).asString();
        }
    } else {
        query.execSql();
    }
    transaction.rollback();
}

// Checks what the program's windows ran when the test program ends.
class CheckOnTheSchema : public ::testing::Environment {
  public:
    // GoogleTest calls this after the last test. ADD_FAILURE does not stop the loop, so one run
    // reports all the failing statements.
    void TearDown() override {
        for (const std::string& failure : checkOnTheSchema(programStatements().statements()))
            ADD_FAILURE() << "A statement of the program fails on the schema: " << failure;
    }
};

}  // namespace

void RecordedStatements::ran(const std::string& databaseName, const std::string& sql,
                             const std::vector<std::string>& parameterNames) {
    // The slash is part of the match: "/tmp/x/support.fdb" is the support database,
    // "/tmp/x/mysupport.fdb" counts as a store.
    const bool support = databaseName.ends_with("/support.fdb") || databaseName == "support.fdb";
    const StatementDb db = support ? StatementDb::Support : StatementDb::Store;
    // emplace() tells whether the pair is new. The same text run on both kinds of database is kept
    // twice; a repeat on one kind is dropped, and the parameter names of its first run stand.
    if (seen_.emplace(db, sql).second)
        statements_.push_back({db, sql, parameterNames});
}

// The fixed texts are tried first, then the groups of names below, and a name that matches none
// gets a decimal. Names are compared exactly, so one in small letters ends in that last branch
// too.
data::Value sampleValue(const std::string& name, int code, const std::string& user) {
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
    data::Value v;
    if (const auto t = texts.find(name); t != texts.end()) {
        v.setString(t->second);
    } else if (name == "USUARIO") {
        v.setString(user);
    } else if (name == "CODIGO" || name == "PCODIGO" || name == "PRODUTO" || name == "COD_PROM" ||
               name == "CODREF" || name == "CODIGO_REFERENCIA") {
        v.setInt(code);
    } else if (name == "COD80") {
        // For code 1234567 the remainder is 234567, which gives 8234567.
        v.setInt(8000000 + code % 1000000);
    } else if (name == "DATA") {
        v.setDate(platform::today());
    } else if (name == "HORA") {
        v.setTime({14, 5, 9});
    } else if (name == "INICIO" || name == "FIM") {
        // Both ends of a period get today's midnight, so a range from INICIO to FIM is a single
        // instant.
        v.setDateTime({platform::today(), 0, 0, 0});
    } else if (name == "DT_ENTRADA" || name.rfind("DOLA_DT_", 0) == 0) {
        v.setDateTime({{1900, 1, 1}, 0, 0, 0});
    } else {
        v.setScaled(1290, -2);
    }
    return v;
}

RecordedStatements& programStatements() {
    // Built on the first call, so code that runs before main() can already record into it.
    static RecordedStatements recorded;
    return recorded;
}

std::vector<std::string> checkOnTheSchema(const std::vector<RecordedStatements::Statement>& all) {
    std::vector<std::string> failures;
    if (all.empty())
        return failures;
    // Declared before the connections and so destroyed after them: the folder is removed once both
    // connections are gone.
    TempDatabases databases;
    data::Connection store;
    data::Connection support;
    TempDatabases::connect(store, databases.storePath());
    store.executeScript(kFamily);
    TempDatabases::connect(support, databases.supportPath());
    support.executeScript(kSupportRows);
    for (const RecordedStatements::Statement& s : all) {
        // A test may point the program at the other kind of database on purpose (a store's path
        // naming the support database): a statement fails only when neither schema takes it.
        const bool onStore = s.db == StatementDb::Store;
        std::string errors;
        // The schema of the statement's own database is tried first. A success on either clears
        // the errors and ends the loop; when both refuse it, the failure holds both messages
        // followed by the SQL.
        for (data::Connection* c : {onStore ? &store : &support, onStore ? &support : &store}) {
            try {
                run(*c, s);
                errors.clear();
                break;
            } catch (const data::DatabaseError& e) {
                errors += std::string(e.what()) + " " + e.detail() + "\n";
            }
        }
        if (!errors.empty())
            failures.push_back(errors + s.sql);
    }
    return failures;
}

namespace {
// The variable exists for its initializer, which registers the check before main() runs.
// GoogleTest owns the environment and deletes it. Being in the same source file as
// programStatements(), it is linked into any program that records.
[[maybe_unused]] ::testing::Environment* const checkAtTheEnd =
    ::testing::AddGlobalTestEnvironment(new CheckOnTheSchema);
}

}  // namespace pravec::testsupport
