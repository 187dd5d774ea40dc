#pragma once
// The statements that the program ran in the windows of a test program, each once: every window
// of the tests records into programStatements() (product/installation.h sets it on the window's
// connection). When the test program ends, each one is prepared and run with sample values on
// fresh databases of db/'s schema, in transactions rolled back: a column or table that the schema
// lacks, or a type that does not take the program's values, fails the test program there, also
// when the window that ran it only showed the error. A statement is run on the schema of the
// database it ran on, and on the other one when that fails (a test may point a store at the
// support database on purpose).

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/connection.h"

namespace pravec::testsupport {

enum class StatementDb { Store, Support };

class RecordedStatements : public data::Connection::Recorder {
  public:
    struct Statement {
        StatementDb db;
        std::string sql;
        std::vector<std::string> parameterNames;
    };

    // A statement run on the database file "support.fdb" is the support database's, any other a
    // store's.
    void ran(const std::string& databaseName, const std::string& sql,
             const std::vector<std::string>& parameterNames) override;
    const std::vector<Statement>& statements() const { return statements_; }

  private:
    std::set<std::pair<StatementDb, std::string>> seen_;
    std::vector<Statement> statements_;
};

// The recorder of this test program, checked when it ends.
RecordedStatements& programStatements();

// A value of the kind the program binds to a parameter of this name (the statements' names, in
// capitals), for the product `code` and the user `user`.
data::Value sampleValue(const std::string& name, int code, const std::string& user);

// Prepares and runs each statement on fresh databases of the schema with the values of
// sampleValue, as the end of a test program does; returns one line per failure.
std::vector<std::string> checkOnTheSchema(const std::vector<RecordedStatements::Statement>& all);

}  // namespace pravec::testsupport
