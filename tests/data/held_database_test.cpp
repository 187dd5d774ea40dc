// A database that another program holds open with the embedded engine.

#include <gtest/gtest.h>

#include <string>

#include "data/database.h"
#include "support/isql_process.h"
#include "support/temp_databases.h"

namespace pravec::data {
namespace {

using testsupport::IsqlProcess;
using testsupport::TempDatabases;

TEST(HeldDatabase, IsReportedAsInUseByAnotherProgram) {
    TempDatabases dbs;
    // isql holds the store database open for as long as it runs; once it answered a query, it has
    // the database.
    IsqlProcess isql(
        {"-user", TempDatabases::kUser, "-password", TempDatabases::kPassword, dbs.storePath()});
    ASSERT_TRUE(isql.started());
    ASSERT_TRUE(isql.run("", "ABERTO"));

    Database db;
    std::string message, detail;
    try {
        db.open(dbs.storePath(), TempDatabases::kUser, TempDatabases::kPassword);
    } catch (const DatabaseError& e) {
        message = e.what();
        detail = e.detail();
    }
    isql.end();
    EXPECT_NE(message.find("em uso por outro programa"), std::string::npos) << message;
    EXPECT_NE(message.find("servidor Firebird"), std::string::npos) << message;
    EXPECT_NE(message.find("ao banco de dados do login, \"" + dbs.storePath() + "\""),
              std::string::npos)
        << message;
    // The client's own words stay, for the log.
    EXPECT_NE(detail.find("Database already opened with engine instance"), std::string::npos)
        << detail;
}

}  // namespace
}  // namespace pravec::data
