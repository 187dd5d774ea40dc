// Named parameters and script splitting, on the text alone.

#include "data/sql_text.h"

#include <gtest/gtest.h>

namespace pravec::data {
namespace {

// names has one entry for each ? put into expected, in the order of the text and in upper case; a
// name that occurs again is listed again.
struct PositionalCase {
    const char* what;
    const char* sql;
    const char* expected;
    std::vector<std::string> names;
};

TEST(ToPositional, ReplacesNamesOutsideQuotesAndComments) {
    // The second case makes four placeholders from two names: q1, q2, c and d give QUANTIDADE,
    // QUANTIDADE, CODIGO, QUANTIDADE. A colon with no name after it stays as it is, and an
    // unclosed quote runs to the end of the text, so the :A in it is no parameter.
    const PositionalCase cases[] = {
        {"plain", "select * from t where a = :Codigo", "select * from t where a = ?", {"CODIGO"}},
        {"repeated name, any case",
         "update t set q1 = :Quantidade, q2 = :quantidade where c = :Codigo and d = :QUANTIDADE",
         "update t set q1 = ?, q2 = ? where c = ? and d = ?",
         {"QUANTIDADE", "QUANTIDADE", "CODIGO", "QUANTIDADE"}},
        {"name right after a parenthesis and before one",
         "values (:a,:b_2)",
         "values (?,?)",
         {"A", "B_2"}},
        {"string literal, with a doubled quote",
         "select ':X', 'it''s :Y' from t where c = :Z",
         "select ':X', 'it''s :Y' from t where c = ?",
         {"Z"}},
        {"quoted identifier",
         "select \"a:B\" from t where c = :C",
         "select \"a:B\" from t where c = ?",
         {"C"}},
        {"line comment",
         "select a -- :Not here\n from t where c = :C",
         "select a -- :Not here\n from t where c = ?",
         {"C"}},
        {"block comment",
         "select /* :Not\n here */ a from t where c = :C",
         "select /* :Not\n here */ a from t where c = ?",
         {"C"}},
        {"a colon without a name",
         "select a from t where b = 5:",
         "select a from t where b = 5:",
         {}},
        {"unclosed string", "select ':A", "select ':A", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PositionalSql result = toPositional(c.sql);
        EXPECT_EQ(result.sql, c.expected);
        EXPECT_EQ(result.names, c.names);
    }
}

TEST(SplitScript, SplitsAtTheTerminatorOutsideQuotesAndComments) {
    // The terminator is ; until SET TERM makes it ^, which lets the procedure keep the ; after its
    // DELETE; the second SET TERM brings ; back.
    const std::string script =
        "-- a table\n"
        "CREATE TABLE t (a VARCHAR(5) DEFAULT ';');\n"
        "/* ; */ INSERT INTO t VALUES ('x;y');;\n"
        "SET TERM ^ ;\n"
        "CREATE PROCEDURE p AS\n"
        "BEGIN\n"
        "  DELETE FROM t; -- ^ in a comment\n"
        "END^\n"
        "SET TERM ; ^\n"
        "COMMIT;\n"
        "-- the end\n";
    // Terminators and the SET TERM lines are dropped, as are comments before a statement, while a
    // comment inside one stays. The second ; of ;; and the closing comment add no empty entry.
    const std::vector<std::string> expected = {
        "CREATE TABLE t (a VARCHAR(5) DEFAULT ';')",
        "INSERT INTO t VALUES ('x;y')",
        "CREATE PROCEDURE p AS\nBEGIN\n  DELETE FROM t; -- ^ in a comment\nEND",
        "COMMIT",
    };
    EXPECT_EQ(splitScript(script), expected);
}

}  // namespace
}  // namespace pravec::data
