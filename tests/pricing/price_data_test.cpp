// The engine's reads and writes against real databases made from db/ with the embedded engine.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/database.h"
#include "pricing/price_data.h"
#include "support/temp_databases.h"

namespace pravec::pricing {
namespace {

using testsupport::TempDatabases;

// The databases are made once for the suite, so rows written by one test are still there for the
// next and each test works on a table or codes of its own. The Database object is new for every
// test, so pointing SupportDatabase elsewhere lasts for that test only.
class PriceDataTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { dbs = std::make_unique<TempDatabases>(); }
    static void TearDownTestSuite() { dbs.reset(); }

    PriceDataTest() {
        db.open(dbs->storePath(), TempDatabases::kUser, TempDatabases::kPassword);
        db.SupportDatabase = dbs->supportPath();
    }

    // Runs statements on a connection of its own, committed at once.
    static void execute(const std::string& path, const std::string& script) {
        data::Connection c;
        TempDatabases::connect(c, path);
        c.executeScript(script);
    }

    // Reads through a fresh connection and transaction, so it sees only what has been committed,
    // not a write still pending on db's own connection.
    static int catOf(int code) {
        data::Connection c;
        TempDatabases::connect(c, dbs->storePath());
        data::Transaction t(c);
        data::Query q(c, t);
        t.start();
        q.setSql("select cat from produtos where codigo = :codigo");
        q.param("codigo").setInt(code);
        q.open();
        return q.field("cat").asInt();
    }

    static inline std::unique_ptr<TempDatabases> dbs;
    data::Database db;
};

TEST_F(PriceDataTest, ReadsTheDistinctStandardPricesAndReturnsHome) {
    execute(dbs->supportPath(),
            "insert into valores_padrao (valor) values (14.90);"
            "insert into valores_padrao (valor) values (9.90);"
            "insert into valores_padrao (valor) values (12.90);"
            "insert into valores_padrao (valor) values (9.90);");
    // Four rows went in out of order with 9,90 twice; three ascending values must come out.
    const StandardPriceTable table = ReadStandardPrices(db);
    EXPECT_EQ(table.values(), (std::vector<double>{9.90, 12.90, 14.90}));
    // The prices come from the support database, so the shared connection has to be back on the
    // store, or later statements through it would go to the wrong database.
    EXPECT_EQ(db.AIBZEPH.databaseName(), dbs->storePath());
    EXPECT_TRUE(db.AIBZEPH.connected());
}

TEST_F(PriceDataTest, AFailedReadReturnsHomeAndReportsTheError) {
    // A store database has no VALORES_PADRAO.
    db.SupportDatabase = dbs->create("not_support.fdb", "store.sql");
    // The error must reach the caller with the connection already restored, so the way back cannot
    // depend on the read succeeding.
    EXPECT_THROW(ReadStandardPrices(db), Error);
    EXPECT_EQ(db.AIBZEPH.databaseName(), dbs->storePath());
    EXPECT_TRUE(db.AIBZEPH.connected());
}

TEST_F(PriceDataTest, StoreCatPercentWritesTheFamilyOfANormalProduct) {
    // 1234567 and 5234567 share one reference and 1234568 is a family of its own. 5999999 refers
    // to the copy 5234567, so it would change if a write went by the copy's code.
    execute(
        dbs->storePath(),
        "insert into produtos (codigo, codigo_referencia, cat) values (1234567, 1234567, 100);"
        "insert into produtos (codigo, codigo_referencia, cat) values (5234567, 1234567, 100);"
        "insert into produtos (codigo, codigo_referencia, cat) values (1234568, 1234568, 100);"
        "insert into produtos (codigo, codigo_referencia, cat) values (5999999, 5234567, 100);");
    // Each write in a transaction of the caller's, committed by the caller.
    auto store = [&](int code, double cat) {
        data::Transaction transaction(db.AIBZEPH);
        transaction.start();
        StoreCatPercent(db, transaction, code, cat);
        transaction.commit();
    };
    store(1'234'567, 80);
    EXPECT_EQ(catOf(1'234'567), 80);
    EXPECT_EQ(catOf(5'234'567), 80);
    EXPECT_EQ(catOf(1'234'568), 100);
    // A CAT of 0 is written as 100.
    store(1'234'567, 0);
    // The first call had left the copy at 80, so 100 here shows that the second one really wrote.
    EXPECT_EQ(catOf(5'234'567), 100);
    // A copy's code writes nothing.
    store(5'234'567, 50);
    EXPECT_EQ(catOf(5'999'999), 100);
}

}  // namespace
}  // namespace pravec::pricing
