#pragma once
// The floor of a save, shared by the benchmarks that save: the statements a save runs for a
// family, on the rows it wrote and with the values it wrote, run back to back in one transaction
// on a connection of their own without the window, committed once.

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "data/connection.h"
#include "data/sql_text.h"
#include "support/program_statements.h"

namespace pravec::bench {

inline const char* statement(std::string_view name) {
    for (const testsupport::ProgramStatement& s : testsupport::kProgramStatements) {
        if (s.name == name)
            return s.sql;
    }
    throw std::logic_error(std::string(name));
}

// A row of Produtos and its calculation record as the save left them, by column name in capitals.
struct SavedRow {
    std::map<std::string, data::Value> product, record;
};

inline std::map<std::string, data::Value> rowOf(data::Connection& c, const std::string& sql) {
    data::Transaction t(c);
    data::Query q(c, t);
    t.start();
    q.setSql(sql);
    q.open();
    std::map<std::string, data::Value> row;
    for (std::size_t i = 0; i < q.fieldCount(); ++i)
        row[data::upperName(q.fieldName(i))] = q.field(i);
    return row;
}

inline std::vector<SavedRow> savedRows(data::Connection& c, const std::vector<std::string>& codes) {
    std::vector<SavedRow> rows;
    for (const std::string& code : codes) {
        rows.push_back({rowOf(c, "select * from produtos where codigo = " + code),
                        rowOf(c, "select * from calculo where codigo = " + code)});
    }
    return rows;
}

// The statements of one save without the window, on the rows it wrote and with the values it
// wrote: the family's CAT when the save wrote it, the product row and the calculation record of
// each row of the family, the promotion table's clean-up; one transaction, one commit.
inline void floorSave(data::Connection& c, int code, const std::vector<SavedRow>& rows, bool cat) {
    data::Transaction t(c);
    data::Query q(c, t);
    t.start();
    auto run = [&](const char* sql, const std::map<std::string, data::Value>& values) {
        q.setSql(sql);
        for (const std::string& name : data::toPositional(sql).names)
            q.param(name) = values.at(name);
        q.execSql();
    };
    if (cat) {
        std::map<std::string, data::Value> values{{"CAT", rows.at(0).product.at("CAT")}};
        values["CODIGO"].setInt(code);
        run(statement("family CAT"), values);
    }
    for (const SavedRow& row : rows) {
        run(statement("product prices"), row.product);
        run(statement("calculation history"), row.record);
    }
    run(statement("promotion clean-up"), {});
    t.commit();
}

}  // namespace pravec::bench
