// The one connection moves between databases; the attachments it leaves wait for its return.

#include <gtest/gtest.h>

#include "data/connection.h"
#include "support/temp_databases.h"

namespace pravec::data {
namespace {

using testsupport::TempDatabases;

class ParkedAttachments : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dbs = new TempDatabases;
        for (int i = 0; i < 5; ++i) {
            others.push_back(dbs->create("other" + std::to_string(i) + ".fdb", "support.sql"));
        }
    }
    static void TearDownTestSuite() {
        delete dbs;
        dbs = nullptr;
        others.clear();
    }

    void moveTo(const std::string& path) {
        connection.park();
        connection.setDatabaseName(path);
        connection.connect();
    }
    int propertyCount() {
        transaction.rollback();
        transaction.start();
        query.setSql("SELECT COUNT(*) AS N FROM Propriedade");
        query.open();
        return query.field("N").asInt();
    }

    static inline TempDatabases* dbs = nullptr;
    static inline std::vector<std::string> others;
    Connection connection;
    Transaction transaction{connection};
    Query query{connection, transaction};
};

TEST_F(ParkedAttachments, AVisitAndBackAttachesNothingAndPreparesNothingAgain) {
    TempDatabases::connect(connection, dbs->supportPath());
    propertyCount();
    const auto attached = connection.attachCount();
    const auto prepared = connection.prepareCount();
    moveTo(others[0]);
    propertyCount();
    moveTo(dbs->supportPath());
    propertyCount();
    moveTo(others[0]);
    EXPECT_EQ(connection.attachCount(), attached + 1);
    EXPECT_EQ(connection.prepareCount(), prepared + 1);
}

TEST_F(ParkedAttachments, BackHomeEachReadSeesWhatOthersCommittedMeanwhile) {
    TempDatabases::connect(connection, dbs->supportPath());
    const int before = propertyCount();
    moveTo(others[1]);
    {
        Connection other;
        TempDatabases::connect(other, dbs->supportPath());
        other.executeScript("INSERT INTO Propriedade (ID, NOME, VALOR) VALUES (901, 'X', 'Y');");
    }
    moveTo(dbs->supportPath());
    EXPECT_EQ(propertyCount(), before + 1);
}

// A read-only transaction waits on its attachment for the connection's return, and each of its
// reads still sees every commit made before it; a read-write one does not outlive the move.
TEST_F(ParkedAttachments, AReadTransactionWaitsForTheReturnAndSeesWhatWasCommittedMeanwhile) {
    TempDatabases::connect(connection, dbs->supportPath());
    transaction.start(TransactionAccess::ReadOnly);
    query.setSql("SELECT COUNT(*) AS N FROM Propriedade");
    query.open();
    const int before = query.field("N").asInt();
    const Connection::Counts counts = connection.counts();
    Transaction writes(connection);
    writes.start();
    moveTo(others[3]);
    EXPECT_FALSE(transaction.active());
    {
        Transaction elsewhere(connection);  // kept on others[3] when the connection leaves
        elsewhere.start(TransactionAccess::ReadOnly);
        moveTo(dbs->supportPath());
        EXPECT_FALSE(elsewhere.active());
        Connection other;
        TempDatabases::connect(other, dbs->supportPath());
        other.executeScript("INSERT INTO Propriedade (ID, NOME, VALOR) VALUES (903, 'K', 'V');");
    }
    EXPECT_TRUE(transaction.active());
    EXPECT_EQ(transaction.access(), TransactionAccess::ReadOnly);
    EXPECT_FALSE(writes.active());
    query.open();
    EXPECT_EQ(query.field("N").asInt(), before + 1);
    EXPECT_EQ(connection.counts() - counts,
              (Connection::Counts{
                  .statements = 1, .readOnlyStarts = 1, .readWriteStarts = 1, .commits = 0}));
    moveTo(others[3]);  // the one kept there went with its transaction object
    EXPECT_FALSE(transaction.active());
    connection.disconnect();
    EXPECT_FALSE(transaction.active());
}

TEST_F(ParkedAttachments, DisconnectAndTheOldestBeyondAFewAreDetached) {
    TempDatabases::connect(connection, dbs->supportPath());
    for (const std::string& path : others)
        moveTo(path);  // five parked moves
    auto attached = connection.attachCount();
    moveTo(dbs->supportPath());  // parked first, detached when the fifth was parked
    EXPECT_EQ(connection.attachCount(), attached + 1);

    connection.disconnect();
    attached = connection.attachCount();
    connection.setDatabaseName(others[4]);
    connection.connect();
    EXPECT_EQ(connection.attachCount(), attached + 1);
}

// A preview's writes outlive a visit to another database: back home, the reads of the preview
// see them; the visit may not write; the end takes them back; a preview whose attachment was let
// go (more visits than attachments kept) goes on nowhere.
TEST_F(ParkedAttachments, APreviewLivesAcrossVisitsAndLeavesNothing) {
    TempDatabases::connect(connection, dbs->supportPath());
    const int before = propertyCount();
    transaction.rollback();
    const auto starts = connection.counts().readWriteStarts;
    connection.beginPreview();
    auto write = [&] {
        Transaction w(connection);
        w.start();
        Query q(connection, w);
        q.setSql("INSERT INTO Propriedade (ID, NOME, VALOR) VALUES (902, 'P', 'Q')");
        q.execSql();
        w.commit();
    };
    const auto commits = connection.commitCount();
    write();
    EXPECT_EQ(propertyCount(), before + 1);
    moveTo(others[2]);
    transaction.rollback();
    transaction.start(TransactionAccess::ReadOnly);  // a read elsewhere runs as usual
    query.setSql("SELECT COUNT(*) AS N FROM Propriedade");
    query.open();
    EXPECT_THROW(write(), DatabaseError);
    moveTo(dbs->supportPath());
    EXPECT_EQ(propertyCount(), before + 1);
    EXPECT_EQ(connection.commitCount(), commits);
    // The preview's own start; those that shared it started nothing.
    EXPECT_EQ(connection.counts().readWriteStarts, starts + 1);
    connection.endPreview();
    EXPECT_EQ(propertyCount(), before);

    transaction.rollback();
    connection.beginPreview();
    write();
    for (const std::string& path : others)
        moveTo(path);
    moveTo(dbs->supportPath());
    EXPECT_THROW(propertyCount(), DatabaseError);
    connection.endPreview();
    EXPECT_EQ(propertyCount(), before);
}

}  // namespace
}  // namespace pravec::data
