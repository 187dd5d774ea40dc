// The connection, transactions and queries against real databases made with the embedded engine.

#include "data/connection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "support/temp_databases.h"

namespace pravec::data {
namespace {

using testsupport::TempDatabases;

// A table with a column of every type the layer reads, added to the suite's store database.
constexpr const char* kProbeTable = R"(
CREATE TABLE probe (
    id     INTEGER NOT NULL PRIMARY KEY,
    txt    VARCHAR(40),
    fixed  CHAR(5),
    small  SMALLINT,
    big    BIGINT,
    money  NUMERIC(15,2),
    rate   NUMERIC(15,4),
    num41  NUMERIC(4,1),
    dbl    DOUBLE PRECISION,
    flt    FLOAT,
    d      DATE,
    t      TIME,
    ts     TIMESTAMP,
    memo   BLOB SUB_TYPE TEXT,
    flag   BOOLEAN
);
)";

// These helpers put the setter calls of Value into one expression, so that a value can stand
// directly in a table of cases or a parameter list. The setter chosen decides the type that is
// bound, whatever the type of the column.
Value text(const std::string& s) {
    Value v;
    v.setString(s);
    return v;
}
Value integer(std::int64_t n) {
    Value v;
    v.setInt(n);
    return v;
}
Value real(double d) {
    Value v;
    v.setDouble(d);
    return v;
}

// The suite shares one store database, because creating it is the slow part, and each test gets
// its own connection, transaction and query on it. Tests write through write(), which commits, and
// look through read(), which starts afresh, so what they see has been through the database.
class ConnectionTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        databases_ = std::make_unique<TempDatabases>();
        Connection c;
        // This connection only adds the probe table; the tests open their own in SetUp.
        TempDatabases::connect(c, databases_->storePath());
        c.executeScript(kProbeTable);
    }
    // Releases the databases when the suite ends, not at the destruction of static objects.
    static void TearDownTestSuite() { databases_.reset(); }

    void SetUp() override {
        TempDatabases::connect(connection_, databases_->storePath());
        // The database outlives each test, so rows left by an earlier one are removed here. A test
        // that writes to another table has to add it to this list.
        connection_.executeScript("DELETE FROM probe; DELETE FROM Produtos;");
        // Every test therefore begins with an active read-write transaction. Those that want
        // another kind must roll it back first, and a second start() is an error.
        transaction_.start();
    }

    // Runs one statement with the given parameters in a transaction of its own, committed.
    void write(const std::string& sql, const std::vector<std::pair<std::string, Value>>& params) {
        // A separate transaction leaves transaction_ as it is, even when it is read-only. If the
        // statement throws, commit is never reached and the change is not kept.
        Transaction t(connection_);
        Query q(connection_, t);
        t.start();
        q.setSql(sql);
        for (const auto& [name, value] : params) {
            // The text has to be set before this, as the parameter names come from it.
            q.param(name) = value;
        }
        q.execSql();
        t.commit();
    }

    // The read idiom of the program: restart the transaction, replace the text, open.
    void read(const std::string& sql) {
        // Rolling back is allowed even when nothing is active, so this works in whatever state the
        // last test step or a disconnect left the transaction.
        transaction_.rollback();
        transaction_.start();
        query_.close();
        query_.setSql(sql);
        query_.open();
    }

    static std::unique_ptr<TempDatabases> databases_;
    // The order matters: the transaction is built on the connection and the query on both, and
    // they are destroyed in the reverse order.
    Connection connection_;
    Transaction transaction_{connection_};
    Query query_{connection_, transaction_};
};

std::unique_ptr<TempDatabases> ConnectionTest::databases_;

TEST_F(ConnectionTest, EveryColumnTypeRoundTrips) {
    Value date;
    date.setDate({2024, 2, 29});
    Value time;
    time.setTime({23, 59, 58});
    Value firstDay;
    firstDay.setDateTime({{1900, 1, 1}, 0, 0, 0});
    Value stamp;
    stamp.setDateTime({{2025, 12, 22}, 14, 5, 9});
    Value yes;
    yes.setBool(true);
    Value exact;
    // An exact decimal: 12345678 with scale -4 is 1234.5678.
    exact.setScaled(12345678, -4);
    struct Case {
        const char* column;
        Value value;
        const char* expected;
    };
    // The BIGINT 9007199254740993 is 2^53 + 1, which no double can hold, so a detour through
    // floating point would show as ...992. The "Á" in a CHAR(5) gets four blanks although it takes
    // two bytes, so the padding counts characters. Numbers show the scale of their column, 1234.56
    // becoming "1234.5600" in rate, and dates go in as year-month-day text but come out day first.
    const Case cases[] = {
        {"txt", text("LUNDRÁ"), "LUNDRÁ"},
        {"fixed", text("AB"), "AB   "},  // CHAR keeps the blanks that fill it
        {"fixed", text("Á"), "Á    "},
        {"small", integer(-12), "-12"},
        {"big", integer(9007199254740993), "9007199254740993"},
        {"money", real(1234.56), "1234.56"},
        {"money", text("1234.56"), "1234.56"},
        {"rate", real(0.1235), "0.1235"},
        {"rate", real(1234.56), "1234.5600"},
        {"rate", exact, "1234.5678"},
        {"num41", real(123.4), "123.4"},
        {"dbl", real(0.1), "0.1"},
        {"flt", real(1.5), "1.5"},
        {"d", date, "29/02/2024"},
        {"d", text("2024-03-01"), "01/03/2024"},
        {"t", time, "23:59:58"},
        {"ts", firstDay, "01/01/1900 00:00:00"},
        {"ts", stamp, "22/12/2025 14:05:09"},
        {"memo", text("Cálculos"), "Cálculos"},
        {"flag", yes, "TRUE"},
        {"txt", Value(), ""},
        {"money", Value(), ""},
        {"ts", Value(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " <- " + c.value.asString());
        // Each case reuses the key 1, so the row of the previous one has to go first.
        connection_.executeScript("DELETE FROM probe");
        write(std::string("INSERT INTO probe (id, ") + c.column + ") VALUES (1, :v)",
              {{"v", c.value}});
        read(std::string("SELECT ") + c.column + " FROM probe");
        ASSERT_FALSE(query_.eof());
        // Checked apart from the text, because a null and an empty string both read as "".
        EXPECT_EQ(query_.field(c.column).isNull(), c.value.isNull());
        EXPECT_EQ(query_.field(c.column).asString(), c.expected);
    }
    read("SELECT rate, money FROM probe");  // the last case left a row of nulls
    EXPECT_TRUE(query_.field("rate").isNull());
}

TEST_F(ConnectionTest, ExactNumbersReadBackAsTheDoublesBound) {
    write("INSERT INTO probe (id, money, rate) VALUES (1, :m, :r)",
          {{"m", real(1234.56)}, {"r", real(0.1235)}});
    read("SELECT money, rate FROM probe");
    // Compared exactly and not within a tolerance: the stored 123456 with two decimals must give
    // the same double that was bound.
    EXPECT_EQ(query_.field("money").asDouble(), 1234.56);
    EXPECT_EQ(query_.field("rate").asDouble(), 0.1235);
}

TEST_F(ConnectionTest, TextLongerThanAVarcharGoesIntoABlob) {
    // Well above the 32,765 bytes a Firebird VARCHAR can hold, so the value cannot travel as an
    // ordinary string parameter.
    const std::string big(100000, 'x');
    write("INSERT INTO probe (id, memo) VALUES (1, :m)", {{"m", text(big)}});
    read("SELECT memo FROM probe");
    EXPECT_EQ(query_.field("memo").asString(), big);
}

TEST_F(ConnectionTest, TextForANumberConvertsAsFirebirdConverts) {
    // Both columns are integers but the values are bound as text, which leaves the conversion to
    // the server. That is why the failure below carries the server's own wording.
    write("INSERT INTO probe (id, small) VALUES (:id, :s)", {{"id", text("7")}, {"s", text("12")}});
    read("SELECT id, small FROM probe");
    EXPECT_EQ(query_.field("id").asInt(), 7);
    EXPECT_EQ(query_.field("small").asInt(), 12);
    try {
        write("UPDATE probe SET small = :s", {{"s", text("abc")}});
        FAIL() << "no error";
    } catch (const DatabaseError& e) {
        EXPECT_NE(e.detail().find("conversion error from string \"abc\""), std::string::npos)
            << e.detail();
    }
}

TEST_F(ConnectionTest, NamedParametersRepeatAndIgnoreCaseAndQuotedText) {
    // Only the first two names are parameters. The one in quotes is plain text, and :Other stands
    // once in each kind of comment.
    query_.setSql(
        "SELECT CAST(:Codigo AS INTEGER) AS a, CAST(:CODIGO AS INTEGER) + 1 AS b, "
        "':Codigo' AS c /* :Other */ FROM RDB$DATABASE -- :Other");
    // One assignment fills both places, whatever their case: a is 41 and b is 41 + 1.
    query_.param("codigo").setInt(41);
    EXPECT_THROW(query_.param("Other"), DatabaseError);
    query_.open();
    EXPECT_EQ(query_.field("a").asInt(), 41);
    EXPECT_EQ(query_.field("b").asInt(), 42);
    EXPECT_EQ(query_.field("c").asString(), ":Codigo");
}

TEST_F(ConnectionTest, EveryParameterNeedsAValue) {
    query_.setSql("SELECT id FROM probe WHERE id = :Id OR small = :Small");
    query_.param("Id").setInt(1);
    try {
        query_.open();
        FAIL() << "no error";
    } catch (const DatabaseError& e) {
        // The message names the parameter that lacks a value, in capitals whatever its spelling in
        // the statement.
        EXPECT_NE(std::string(e.what()).find("SMALL"), std::string::npos) << e.what();
    }
    // Null counts as a value given; only a parameter never set stops the query.
    query_.param("Small").setNull();
    EXPECT_NO_THROW(query_.open());
}

TEST_F(ConnectionTest, RowsAreReadByNameWithoutRegardToCase) {
    // Inserted out of order, so that the sorted result comes from ORDER BY and not from the order
    // of storing.
    for (int id : {3, 1, 2}) {
        write("INSERT INTO probe (id, txt) VALUES (:id, :txt)",
              {{"id", integer(id)}, {"txt", text("row " + std::to_string(id))}});
    }
    read("SELECT id, txt AS Nome FROM probe ORDER BY id");
    ASSERT_EQ(query_.fieldCount(), 2u);
    // Firebird turns an unquoted alias into capitals, and this is the name the query reports.
    EXPECT_EQ(query_.fieldName(1), "NOME");
    std::vector<std::string> seen;
    for (; !query_.eof(); query_.next()) {
        EXPECT_EQ(query_.field("nome").asString(), query_.field("NOME").asString());
        seen.push_back(query_.field("Id").asString() + ":" + query_.field("Nome").asString());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"1:row 1", "2:row 2", "3:row 3"}));
    // Past the last row the query stays active and its fields read as null. An unknown name still
    // throws, and "txt" is unknown here because the alias took its place.
    EXPECT_TRUE(query_.active());
    EXPECT_TRUE(query_.field("nome").isNull());
    EXPECT_THROW(query_.field("txt"), DatabaseError);

    read("SELECT id FROM probe WHERE id = 99");
    EXPECT_TRUE(query_.eof());
    // A field of an empty result can be read as well and gives 0, so a caller that must tell "no
    // row" from a zero has to ask eof().
    EXPECT_EQ(query_.field("ID").asInt(), 0);
}

TEST_F(ConnectionTest, EachReadSeesWhatAnotherConnectionCommitted) {
    Connection other;
    TempDatabases::connect(other, databases_->storePath());
    Transaction writer(other);
    Query insert(other, writer);
    // The insert stays uncommitted until writer.commit() below, so the first count runs against an
    // open write.
    writer.start();
    insert.setSql("INSERT INTO probe (id) VALUES (5)");
    insert.execSql();

    read("SELECT COUNT(*) AS n FROM probe");  // neither waits for nor sees the open write
    EXPECT_EQ(query_.field("n").asInt(), 0);

    writer.commit();
    // The same question through a restarted transaction now finds the row.
    read("SELECT COUNT(*) AS n FROM probe");
    EXPECT_EQ(query_.field("n").asInt(), 1);
}

// The reads of a load share one read-only transaction: it stays open, sees each commit made
// before each statement, and refuses a write.
TEST_F(ConnectionTest, AReadOnlyTransactionStaysOpenSeesEveryCommitAndWritesNothing) {
    // SetUp has already started a read-write transaction, and the access can only be chosen at a
    // start.
    transaction_.rollback();
    transaction_.start(TransactionAccess::ReadOnly);
    query_.setSql("SELECT COUNT(*) AS n FROM probe");
    query_.open();
    EXPECT_EQ(query_.field("n").asInt(), 0);
    // Commits through a second transaction of the same connection while the read-only one is open.
    write("INSERT INTO probe (id) VALUES (6)", {});
    // Opened again with neither a new text nor a new transaction, so the count going from 0 to 1
    // shows that each statement sees what was committed before it.
    query_.open();
    EXPECT_EQ(query_.field("n").asInt(), 1);

    query_.setSql("INSERT INTO probe (id) VALUES (7)");
    EXPECT_THROW(query_.execSql(), DatabaseError);
    // The refused write does not end the transaction, so later reads can go on in it.
    EXPECT_TRUE(transaction_.active());
    EXPECT_EQ(transaction_.access(), TransactionAccess::ReadOnly);
}

// What a benchmark sets its work beside its floor by: the statements run and the transactions
// started of each kind and committed, whatever the query or the transaction object.
TEST_F(ConnectionTest, TheCountsAreTheStatementsStartsAndCommitsAsked) {
    // Ends the transaction from SetUp, so that the counting starts with none open.
    transaction_.rollback();
    const Connection::Counts before = connection_.counts();
    write("INSERT INTO probe (id) VALUES (8)", {});
    read("SELECT COUNT(*) AS n FROM probe");
    query_.open();
    transaction_.rollback();
    transaction_.start(TransactionAccess::ReadOnly);
    query_.open();
    query_.setSql("SELECT id FROM probe WHERE id = :id");
    EXPECT_THROW(query_.open(), DatabaseError);  // no value: nothing ran
    // write() accounts for one statement, one read-write start and the commit. read() adds a
    // second read-write start and a second statement, the reopening a third, and the open in the
    // read-only transaction a fourth. Rollbacks are not among the counts.
    EXPECT_EQ(connection_.counts() - before,
              (Connection::Counts{
                  .statements = 4, .readOnlyStarts = 1, .readWriteStarts = 2, .commits = 1}));
}

// What a test hears of each statement run: the database, the text as written and its parameter
// names once each, also for a statement that then fails; nothing once the recorder is taken off.
TEST_F(ConnectionTest, TheRecorderHearsEachStatementRunWithItsParameterNames) {
    struct Heard : Connection::Recorder {
        std::vector<std::string> lines;
        void ran(const std::string& database, const std::string& sql,
                 const std::vector<std::string>& names) override {
            // The prefix turns into "?: " when the path reported is not the store's, so a wrong
            // database shows in the comparison of lines.
            std::string line = (database == databases_->storePath() ? "store: " : "?: ") + sql;
            for (const std::string& name : names)
                line += " [" + name + "]";
            lines.push_back(line);
        }
    } heard;
    // The connection is given a bare pointer to a local object, so the recorder has to be taken
    // off before this test returns.
    connection_.setRecorder(&heard);
    // :Id occurs twice in the text and is listed once; names are reported in capitals, while the
    // text is passed on as written.
    write("INSERT INTO probe (id, txt) VALUES (:Id, :txt || :Id)",
          {{"id", integer(1)}, {"TXT", text("a")}});
    query_.setSql("SELECT id FROM probe WHERE id = :id");
    EXPECT_THROW(query_.open(), DatabaseError);  // no value: nothing ran, nothing heard
    query_.prepare();                            // prepared, not run
    // Fails on an unknown column, yet it is heard, as it was asked to run.
    EXPECT_THROW(read("SELECT missing FROM probe"), DatabaseError);
    connection_.setRecorder(nullptr);
    read("SELECT id FROM probe");
    EXPECT_EQ(heard.lines,
              (std::vector<std::string>{
                  "store: INSERT INTO probe (id, txt) VALUES (:Id, :txt || :Id) [ID] [TXT]",
                  "store: SELECT missing FROM probe"}));
}

// The write waits the lock timeout (Firebird counts it in whole seconds of its clock: between one
// second less and the timeout), then fails in Portuguese; the client's words are its detail.
TEST_F(ConnectionTest, AWriteAgainstAnUncommittedChangeWaitsTheLockTimeout) {
    write("INSERT INTO probe (id, small) VALUES (1, 0)", {});
    // Set on the side that will wait. It has to come before write(), which starts the waiting
    // transaction.
    connection_.setLockTimeout(std::chrono::seconds(2));
    Connection other;
    TempDatabases::connect(other, databases_->storePath());
    Transaction first(other);
    Query update(other, first);
    first.start();
    update.setSql("UPDATE probe SET small = 1 WHERE id = 1");
    // Never committed, so the row stays held by the other connection for the whole attempt.
    update.execSql();
    const auto start = std::chrono::steady_clock::now();
    try {
        write("UPDATE probe SET small = 2 WHERE id = 1", {});
        FAIL() << "no error";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.kind(), DatabaseError::Kind::LockConflict);
        EXPECT_STREQ(e.what(), "Outro usuário está gravando os mesmos registros; tente de novo.");
        EXPECT_NE(e.detail().find("update conflicts"), std::string::npos) << e.detail();
    }
    const auto waited = std::chrono::steady_clock::now() - start;
    // With a timeout of 2 seconds the wait may be as short as 1; the limit of 900 ms leaves a
    // little room below that, and 3 seconds bounds it from above.
    EXPECT_GE(waited, std::chrono::milliseconds(900));
    EXPECT_LT(waited, std::chrono::seconds(3));
    connection_.setLockTimeout(std::chrono::seconds(10));
}

TEST_F(ConnectionTest, TheSameTextIsPreparedOncePerConnection) {
    const std::string sql = "SELECT txt FROM probe WHERE id = :id";
    write("INSERT INTO probe (id, txt) VALUES (1, 'one')", {});
    write("INSERT INTO probe (id, txt) VALUES (2, 'two')", {});
    query_.setSql(sql);
    // Prepared before the count is taken, so that the loop may add nothing to it.
    query_.prepare();
    const std::size_t before = connection_.prepareCount();
    for (int i = 0; i < 50; ++i) {
        transaction_.rollback();  // the read idiom, the text set anew each time
        transaction_.start();
        query_.setSql(sql);
        // Even rounds ask for id 1 and odd ones for id 2, which shows that a reused statement
        // takes its new value and does not repeat the last result.
        query_.param("id").setInt(1 + i % 2);
        query_.open();
        EXPECT_EQ(query_.field("txt").asString(), i % 2 == 0 ? "one" : "two");
    }
    // Fifty rollbacks later nothing has been prepared again, so a statement must outlive the
    // transaction it first ran in.
    EXPECT_EQ(connection_.prepareCount(), before);

    // A second query on the same text while the first one's cursor is open gets a statement of
    // its own: the new text is prepared twice.
    Query second(connection_, transaction_);
    query_.setSql("SELECT id FROM probe ORDER BY id");
    second.setSql("SELECT id FROM probe ORDER BY id");
    query_.open();
    second.open();
    // Moves only the second cursor; the first must still stand on row 1.
    second.next();
    EXPECT_EQ(query_.field("id").asInt(), 1);
    EXPECT_EQ(second.field("id").asInt(), 2);
    EXPECT_EQ(connection_.prepareCount(), before + 2);

    // The cache goes with the attachment.
    connection_.disconnect();
    connection_.connect();
    // Disconnecting ended the transaction as well, so it has to be started again before the query
    // can open.
    transaction_.start();
    query_.setSql(sql);
    query_.param("id").setInt(1);
    query_.open();
    EXPECT_EQ(query_.field("txt").asString(), "one");
    // The two statements for the shared text plus one for the first text, which must be prepared
    // anew on the new attachment.
    EXPECT_EQ(connection_.prepareCount(), before + 3);
}

TEST_F(ConnectionTest, ManyDistinctTextsLeaveStatementsInUseAlone) {
    write("INSERT INTO probe (id) VALUES (1)", {});
    write("INSERT INTO probe (id) VALUES (2)", {});
    read("SELECT id FROM probe ORDER BY id");
    Query other(connection_, transaction_);
    // Every text is new, so each round needs another statement while the cursor of query_ stays
    // open on its first row.
    for (int i = 0; i < 600; ++i) {
        other.setSql("SELECT " + std::to_string(i) + " AS n FROM RDB$DATABASE");
        other.open();
        ASSERT_EQ(other.field("n").asInt(), i);
    }
    // Fetches the second row from the cursor opened before the 600 statements, then opens the
    // query again to show that its statement can still be run.
    query_.next();
    EXPECT_EQ(query_.field("id").asInt(), 2);
    query_.open();
    EXPECT_EQ(query_.field("id").asInt(), 1);
}

TEST_F(ConnectionTest, TheStoredProcedureWritesTheFourQuantities) {
    // The procedure is checked on an existing product, so the row is stored first.
    write("INSERT INTO Produtos (Codigo, Codigo_Referencia) VALUES (1234567, 1234567)", {});
    write("EXECUTE PROCEDURE produtos_atualiza_quant(:c, :q1, :q2, :q3, :q4)",
          {{"c", integer(1234567)},
           {"q1", integer(1)},
           {"q2", integer(2)},
           {"q3", integer(3)},
           {"q4", integer(4)}});
    read("SELECT quant1, quant2, quant3, quant4 FROM Produtos WHERE codigo = 1234567");
    EXPECT_EQ(query_.field("quant1").asInt(), 1);
    EXPECT_EQ(query_.field("quant2").asInt(), 2);
    EXPECT_EQ(query_.field("quant3").asInt(), 3);
    EXPECT_EQ(query_.field("quant4").asInt(), 4);

    Transaction t(connection_);
    Query call(connection_, t);
    t.start();
    // Here the values go by position, the code first and then the four quantities. Reading back
    // the first and the last, 5 and 8, shows that their order was kept.
    call.execProcedure("produtos_atualiza_quant",
                       {integer(1234567), integer(5), integer(6), integer(7), integer(8)});
    t.commit();
    read("SELECT quant1, quant4 FROM Produtos WHERE codigo = 1234567");
    EXPECT_EQ(query_.field("quant1").asInt(), 5);
    EXPECT_EQ(query_.field("quant4").asInt(), 8);
}

// The clerk reads the program's words; the client's own text is kept beside them.
TEST_F(ConnectionTest, ErrorsCarryTheClientsMessageAsTheirDetail) {
    struct Case {
        const char* sql;
        const char* message;
    };
    const Case cases[] = {
        {"selec * from probe", "Token unknown"},
        {"select * from no_such_table", "Table unknown"},
        {"select no_such_column from probe", "Column unknown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        // The same query and transaction serve all the cases, so an error must leave both fit for
        // the next text.
        query_.setSql(c.sql);
        try {
            query_.open();
            FAIL() << "no error";
        } catch (const pravec::Error& e) {
            // Caught as the program's general error, the way a caller without knowledge of
            // databases would, and then cast to reach the detail.
            const auto* database = dynamic_cast<const DatabaseError*>(&e);
            ASSERT_NE(database, nullptr);
            EXPECT_STREQ(e.what(), "O banco de dados recusou uma instrução do programa.");
            EXPECT_NE(database->detail().find(c.message), std::string::npos) << database->detail();
        }
    }
}

TEST_F(ConnectionTest, AMissingDatabaseFileIsReportedWithoutThePassword) {
    const std::string missing = (databases_->folder() / "missing.fdb").string();
    Connection c;
    c.setDatabaseName(missing);
    c.params() = {"user_name=SYSDBA", "password=not-in-any-message"};
    try {
        c.connect();
        FAIL() << "no error";
    } catch (const DatabaseError& e) {
        // Both parts are joined, because the password must appear in neither.
        const std::string message = std::string(e.what()) + "\n" + e.detail();
        EXPECT_STREQ(e.what(), "O arquivo do banco de dados não pôde ser aberto.");
        EXPECT_NE(e.detail().find(missing), std::string::npos) << message;
        EXPECT_NE(e.detail().find("No such file or directory"), std::string::npos) << message;
        EXPECT_EQ(message.find("not-in-any-message"), std::string::npos) << message;
    }
    // A failed attempt must leave the object disconnected, so that its parameters can be changed
    // and the connection tried again.
    EXPECT_FALSE(c.connected());

    // With the key misspelt the value is not recognised as a password, and it must stay out of the
    // messages all the same.
    c.params() = {"user_name=SYSDBA", "pasword=not-in-any-message"};
    try {
        c.connect();
        FAIL() << "no error";
    } catch (const DatabaseError& e) {
        EXPECT_EQ((std::string(e.what()) + e.detail()).find("not-in-any-message"),
                  std::string::npos);
    }
}

TEST_F(ConnectionTest, ReconnectingMovesEverythingToTheOtherDatabase) {
    const std::string other = databases_->create("reconnect.fdb", "store.sql");
    write("INSERT INTO Produtos (Codigo, Nome) VALUES (1000001, 'NO PRIMEIRO')", {});
    read("SELECT Nome FROM Produtos");
    // The name can only be changed while disconnected.
    EXPECT_THROW(connection_.setDatabaseName(other), DatabaseError);

    connection_.disconnect();
    // Disconnecting takes the transaction and the open cursor with it; both objects remain and
    // work on the next attachment.
    EXPECT_FALSE(transaction_.active());
    EXPECT_FALSE(query_.active());
    connection_.setDatabaseName(other);
    connection_.connect();
    EXPECT_EQ(connection_.databaseName(), other);
    write("INSERT INTO Produtos (Codigo, Nome) VALUES (1000002, 'NO SEGUNDO')", {});
    // The same text as before the change, so a statement carried over from the first database
    // would show up here. The single row also proves that the two files are separate.
    read("SELECT Nome FROM Produtos");
    EXPECT_EQ(query_.field("nome").asString(), "NO SEGUNDO");
    query_.next();
    EXPECT_TRUE(query_.eof());

    // Back on the first database, the row committed there is still found.
    TempDatabases::connect(connection_, databases_->storePath());
    read("SELECT Nome FROM Produtos");
    EXPECT_EQ(query_.field("nome").asString(), "NO PRIMEIRO");
}

TEST_F(ConnectionTest, TransactionsRefuseWhatTheirStateDoesNotAllow) {
    // SetUp has started it already, and a second start is refused instead of ignored.
    EXPECT_THROW(transaction_.start(), DatabaseError);
    transaction_.commit();
    EXPECT_THROW(transaction_.commit(), DatabaseError);
    // Unlike commit, a rollback with nothing active is accepted, which read() depends on.
    EXPECT_NO_THROW(transaction_.rollback());
    query_.setSql("SELECT id FROM probe");
    // A query cannot open without an active transaction; it does not start one by itself.
    EXPECT_THROW(query_.open(), DatabaseError);
    connection_.disconnect();
    EXPECT_NO_THROW(connection_.disconnect());
    // Starting needs a connection, whereas disconnecting twice does no harm.
    EXPECT_THROW(transaction_.start(), DatabaseError);
}

TEST_F(ConnectionTest, CreatingADatabaseFailsWithoutLeavingAFile) {
    const auto folder = databases_->folder();
    // The store database exists already, and creating over it is refused.
    EXPECT_THROW(createDatabase(databases_->storePath(), "SYSDBA", "x", ""), DatabaseError);

    const std::string broken = (folder / "broken.fdb").string();
    try {
        // The first statement is valid and the second names an unknown type, so the failure comes
        // when the file has already been made. The message must begin with the statement that
        // failed.
        createDatabase(broken, "SYSDBA", "x",
                       "CREATE TABLE a (x INTEGER);\nCREATE TABLE b (y NOTYPE);");
        FAIL() << "no error";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("CREATE TABLE b (y NOTYPE)", 0), 0u) << e.what();
    }
    // The half-built database has to be removed, or a later attempt under this name would find a
    // file in its way.
    EXPECT_FALSE(std::filesystem::exists(broken));
}

}  // namespace
}  // namespace pravec::data
