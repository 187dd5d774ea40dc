#pragma once
// A product family for the promotion and flag tests on the test installation: the normal product
// 1000001 with a copy in every promotion table, written afresh at VORTA and FERNOG before each
// case, with Tabela and the flag tables empty.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/connection.h"
#include "product/installation.h"

namespace pravec::saving::test {

using product::test::Installation;
using product::test::Product;
using product::test::UncommittedChange;
using product::test::Window;
using testsupport::TempDatabases;

inline constexpr int kNormal = 1000001;

inline std::string familyRows() {
    std::string sql =
        "DELETE FROM Tabela;\nDELETE FROM N_Promocao;\nDELETE FROM n_compras;\n"
        "DELETE FROM Produtos;\n";
    sql += Product{.codigo = kNormal,
                   .nome = "PNEU 90/90-18",
                   .fabricante = "PIRELLI",
                   .filo = "M",
                   .classe = "PNEUS MOTO",
                   .estoque = 1234,
                   .vorta = {100, 101, 102, 103, 110, 112},
                   .site = "S"}
               .insert();
    // Cash and 30-day prices, and the four quantities, of each copy.
    struct Copy {
        int code;
        double cash, term;
        int q[4];
    };
    for (const Copy& c :
         {Copy{5000001, 12.90, 13.20, {1, 2, 3, 3}}, Copy{6000001, 11.50, 11.80, {4, 4, 4, 4}},
          Copy{7000001, 10.90, 11.00, {5, 6, 7, 8}}, Copy{8000001, 14.90, 15.10, {9, 9, 9, 9}},
          Copy{9000001, 99.90, 99.90, {1, 1, 1, 1}}}) {
        sql += Product{.codigo = c.code,
                       .referencia = kNormal,
                       .nome = "PNEU 90/90-18",
                       .fabricante = "PIRELLI",
                       .vorta = {c.cash, c.term, c.term, c.term, c.cash, c.cash}}
                   .insert();
        sql += "UPDATE Produtos SET Quant1 = " + std::to_string(c.q[0]) +
               ", Quant2 = " + std::to_string(c.q[1]) + ", Quant3 = " + std::to_string(c.q[2]) +
               ", Quant4 = " + std::to_string(c.q[3]) +
               " WHERE Codigo = " + std::to_string(c.code) + ";\n";
    }
    return sql;
}

// The rows of a query, each as its fields joined by "|" (nulls empty).
inline std::vector<std::string> rows(const std::string& database, const std::string& sql) {
    data::Connection c;
    TempDatabases::connect(c, database);
    data::Transaction t(c);
    t.start();
    data::Query q(c, t);
    q.setSql(sql);
    std::vector<std::string> out;
    for (q.open(); !q.eof(); q.next()) {
        std::string row;
        for (std::size_t i = 0; i < q.fieldCount(); ++i)
            row += (i ? "|" : "") + q.field(i).asString();
        out.push_back(row);
    }
    return out;
}

// Tabela's promotion rows: "code|promotion".
inline std::vector<std::string> promotions(const std::string& database) {
    return rows(database, "SELECT Codigo, Promocao FROM Tabela ORDER BY Codigo");
}

class FamilyTest : public product::test::InstallationTest {
  protected:
    void SetUp() override {
        Installation::execute(inst->vorta, familyRows());
        Installation::execute(inst->fernog, familyRows());
    }
};

}  // namespace pravec::saving::test
