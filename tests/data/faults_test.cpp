// A commit, a rollback or a statement that fails as a server makes it fail, on an embedded
// database: what the transaction and the database hold afterwards, and what the error says.

#include "data/faults.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/connection.h"
#include "support/temp_databases.h"

namespace pravec::data {
namespace {

using testsupport::TempDatabases;
using Kind = DatabaseError::Kind;

class Faults : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { databases_ = std::make_unique<TempDatabases>(); }
    static void TearDownTestSuite() { databases_.reset(); }
    void SetUp() override { TempDatabases::connect(connection, databases_->storePath()); }
    void TearDown() override { faults::clear(); }

    // Writes product `code` in a transaction of its own up to its commit; the error that ended
    // it, empty when it committed.
    std::string write(int code, Transaction& t) {
        Query q(connection, t);
        try {
            t.start();
            q.setSql("INSERT INTO Produtos (Codigo, Codigo_Referencia, Nome) VALUES (:C, :C, 'X')");
            q.param("C").setInt(code);
            q.execSql();
            t.commit();
            return {};
        } catch (const DatabaseError& e) {
            return e.what();
        }
    }
    bool stored(int code) {
        Connection reader;
        TempDatabases::connect(reader, databases_->storePath());
        Transaction t(reader);
        Query q(reader, t);
        t.start(TransactionAccess::ReadOnly);
        q.setSql("SELECT COUNT(*) AS N FROM Produtos WHERE Codigo = :C");
        q.param("C").setInt(code);
        q.open();
        return q.field("N").asInt() == 1;
    }

    static inline std::unique_ptr<TempDatabases> databases_;
    Connection connection;
};

TEST_F(Faults, WhatAFailedWriteOrCommitLeaves) {
    struct Case {
        const char* what;
        faults::Point point;
        Kind kind;
        bool stored;        // the row is in the database afterwards
        bool active;        // the transaction is still active
        const char* says;   // a part of the error's text
        bool attachesAnew;  // the connection gave its attachment up
    } cases[] = {
        {"the statement's connection is lost", faults::Point::Statement, Kind::ConnectionLost,
         false, false, "foi desfeita e não foi repetida", true},
        {"the commit is refused", faults::Point::Commit, Kind::Other, false, true,
         "recusou a operação", false},
        {"the commit's connection is lost first", faults::Point::Commit, Kind::ConnectionLost,
         false, false, "confira se ela foi gravada", true},
        {"the commit's answer is lost", faults::Point::CommitAnswer, Kind::ConnectionLost, true,
         false, "confira se ela foi gravada", true},
        {"the commit's answer does not come", faults::Point::CommitAnswer, Kind::NoAnswer, true,
         false, "confira se ela foi gravada", true},
    };
    int code = 1'100'000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++code;
        const auto attached = connection.attachCount();
        faults::arm(c.point, c.kind);
        Transaction t(connection);
        const std::string error = write(code, t);
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(t.active(), c.active);
        t.rollback();
        EXPECT_EQ(stored(code), c.stored);
        // The connection goes on: a lost attachment is replaced at its next use.
        Transaction next(connection);
        EXPECT_EQ(write(code + 500, next), "");
        EXPECT_EQ(connection.attachCount(), attached + (c.attachesAnew ? 1 : 0));
    }
}

TEST_F(Faults, ARollbackWhoseAnswerIsLostTakesTheWriteBackAndSaysSo) {
    Transaction t(connection);
    Query q(connection, t);
    t.start();
    q.setSql(
        "INSERT INTO Produtos (Codigo, Codigo_Referencia, Nome) VALUES (1200001, 1200001, 'X')");
    q.execSql();
    faults::arm(faults::Point::Rollback, Kind::Other);
    EXPECT_THROW(t.rollback(), DatabaseError);
    EXPECT_FALSE(t.active());
    EXPECT_FALSE(stored(1'200'001));
}

// A write of a preview that fails ends the preview; nothing of it was ever to stay, and the
// message says so rather than speak of a save under way.
TEST_F(Faults, AWriteOfAPreviewThatFailsSaysNothingWasWritten) {
    for (const Kind kind : {Kind::NoAnswer, Kind::ConnectionLost}) {
        SCOPED_TRACE(static_cast<int>(kind));
        connection.beginPreview();
        faults::arm(faults::Point::Statement, kind);
        Transaction t(connection);
        const std::string error = write(1'300'001, t);
        EXPECT_NE(error.find("nada foi gravado"), std::string::npos) << error;
        EXPECT_EQ(error.find("gravação em andamento"), std::string::npos) << error;
        connection.endPreview();
        EXPECT_FALSE(stored(1'300'001));
    }
}

TEST_F(Faults, TheNthCallFails) {
    faults::arm(faults::Point::Statement, Kind::Other, 2);
    Transaction t(connection);
    Query q(connection, t);
    t.start(TransactionAccess::ReadOnly);
    q.setSql("SELECT COUNT(*) FROM Produtos");
    EXPECT_NO_THROW(q.open());
    EXPECT_THROW(q.open(), DatabaseError);
    EXPECT_NO_THROW(q.open());
}

}  // namespace
}  // namespace pravec::data
