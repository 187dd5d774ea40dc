#pragma once
// Firebird access on the client's own C++ interface: the one connection of the program, the
// transactions and the queries on it.
//
// Connection strings are Firebird's own: a plain file path ("/srv/zeph/dados/zeph.fdb") opens the
// file with the embedded engine inside this process, "host:path" asks the Firebird server on that
// host; the client library decides by the text, so the same code serves both. Firebird reads the
// part of a name before a colon as a host name, so the path of a file must not contain one. Every
// connection
// uses SQL dialect 3 and the UTF-8 character set, and never prompts for anything.
//
// Before the client library is first used, a process that is not root and has no FIREBIRD_LOCK of
// its own gets a lock folder of its own user (TMPDIR or /tmp, "pravec-firebird-<uid>", mode
// 0700): the engine's default /tmp/firebird is open only to the firebird group, and the embedded
// engine cannot work without a lock folder it may write.
//
// Transactions are read committed with record versions: a read sees what others committed before
// it and never waits. A write that meets another's uncommitted change of the same row waits for
// it at most the connection's lock timeout (Firebird's own lock timeout of the transaction), then
// fails with DatabaseError of kind LockConflict; so does a write of a row that another changed
// and committed while it waited. A transaction is read-write unless started read-only. Starting a
// read-write transaction writes the database's header page synchronously, which costs more than the
// statements of a product load; a read-only read-committed one writes nothing, and Firebird treats
// it as committed from its start (it holds back no garbage collection), so it may stay open across
// many reads, each of which still sees every commit made before it.
//
// Statements are prepared once per connection and SQL text: a query that runs a text that already
// ran on the connection reuses the prepared statement, and a query given a text the connection
// has seen before reuses its translation (see toPositional); the prepared statements go with the
// attachment when the connection disconnects, the translations stay with the connection. Two
// queries may run the same text at the same time; each then gets a statement of its own.
//
// Faults of a server (remote attachments only; the embedded engine has no network):
// - Waits are bounded by the connection's timeout: attaching (the client's connect timeout), and
//   every call on an open attachment, also the check of a parked one before it is taken up again,
//   a cursor's close, a rollback (a transaction's in its destructor too) and a detach.
//   A server that does not answer in time is given up: the call fails with DatabaseError of kind
//   NoAnswer, the attachment and the parked ones on the same server are cut off, and the next
//   use of the connection attaches anew.
// - A lost attachment (the server was restarted or went away, the network broke) is given up and
//   the next use attaches anew to the same database. A read (open() in a read-only transaction,
//   or the start of a transaction) is then tried once more on the new attachment; anything else
//   that was running (a write, a read in a read-write transaction, a fetch halfway through a
//   result) is reported, with its transaction rolled back by the server, never repeated.
//
// A connection must not be used from two threads at once. Transactions and queries refer to their
// connection (and a query to its transaction); a connection may go first, after which they only
// report that they are not connected.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/database_error.h"
#include "data/value.h"

namespace pravec::data {

class Transaction;
class Query;

enum class TransactionAccess { ReadWrite, ReadOnly };

class Connection {
  public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The connection string; it may change only while disconnected.
    void setDatabaseName(std::string name);
    const std::string& databaseName() const;

    // Connection parameters, "name=value" each, applied in order at the next connect: user_name,
    // password, lc_ctype (UTF8 unless given), sql_role_name, and force_write (0 or 1: whether the
    // database file's writes are forced from then on). Names compare without regard to case.
    std::vector<std::string>& params();
    const std::vector<std::string>& params() const;

    // How long the connection waits for a server (see above); 15 s unless set, 0 for no limit.
    // Takes effect at the next call.
    void setTimeout(std::chrono::seconds timeout);
    std::chrono::seconds timeout() const;
    // How long a write waits for a row that another transaction holds; 10 s unless set, 0 for no
    // wait at all. Takes effect at the next start of a transaction. A call that may wait for a
    // row is given the timeout plus this.
    void setLockTimeout(std::chrono::seconds timeout);
    std::chrono::seconds lockTimeout() const;

    // Opens the database; does nothing when connected. A failure leaves the connection closed and
    // raises DatabaseError with the client's message (which never holds the password); its kind
    // is NoAnswer when a parked attachment's server did not answer in time.
    void connect();
    // Closes the queries' cursors, rolls back active transactions, frees the prepared statements
    // and detaches, also every parked attachment. Safe when not connected; never raises (a broken
    // attachment is let go).
    void disconnect();
    // Closes the queries' cursors and rolls back active read-write transactions as disconnect()
    // does, but keeps the attachment open with its prepared statements and its active read-only
    // transactions: a later connect() to the same database with the same parameters takes it up
    // again instead of attaching anew, and gives each read-only transaction back to its
    // transaction object (unless that one started another meanwhile), so that the reads there
    // go on without a start of their own; each still sees every commit made before it. The one
    // connection moves between a few databases (a store's, the support database, the head
    // store's) many times; attaching costs far more than such a move. A few attachments are kept,
    // the least recently parked one is detached first. Taking up a server's attachment again
    // checks that it still answers (one round trip, within the timeout); one that was lost
    // meanwhile is let go and replaced.
    void park();
    bool connected() const;

    // A preview: from beginPreview() to endPreview() every transaction started on the attachment
    // the connection is on now (its database) shares one read-write transaction, the preview's,
    // which endPreview() rolls back. A commit within it commits nothing (the writes stay in the
    // preview's transaction, seen by every later read and write of it, so a preview computes
    // what the writes it stands for would make the database say); a rollback takes back nothing
    // (the program ends reading transactions so), but a read-write transaction that goes while
    // active (its write failed) spoils the preview: every later transaction of the database
    // raises until the end. The
    // preview's transaction lives on its attachment also while the connection is on another
    // database (park keeps it; taking the attachment up again takes it up), where read-only
    // transactions run as usual and a read-write one raises, so that nothing is written
    // anywhere. When its attachment is lost or let go, so is the preview: every later
    // transaction on its database raises. beginPreview raises when a transaction is active or
    // a preview is already on.
    //
    // Cost: one transaction start (the header page write of a read-write one) and one rollback
    // for the whole preview, where the writes it stands for would cost a start and a commit
    // each. The preview's record versions and locks stay until its end: another user's write of
    // a row the preview changed fails as an update conflict while it lasts.
    void beginPreview();
    void endPreview();
    bool previewing() const;

    // Runs a script of statements (see splitScript) with no parameters, each in a transaction of
    // its own that is committed at once; a COMMIT statement of the script is skipped. The error of
    // a failing statement names its first line.
    void executeScript(std::string_view script);

    // What the connection has done since it was made, to set a piece of work beside another
    // that does the same (a benchmark's floor): the statements it ran (open, execSql), the
    // transactions it started of each kind (a start that a preview's transaction took counts
    // as none: it costs the database nothing), and the commits (a commit within a preview
    // commits nothing and counts as none).
    struct Counts {
        std::size_t statements = 0;
        std::size_t readOnlyStarts = 0;
        std::size_t readWriteStarts = 0;
        std::size_t commits = 0;

        bool operator==(const Counts&) const = default;
        Counts operator-(const Counts& before) const {
            return {statements - before.statements, readOnlyStarts - before.readOnlyStarts,
                    readWriteStarts - before.readWriteStarts, commits - before.commits};
        }
        Counts& operator+=(const Counts& more) {
            statements += more.statements;
            readOnlyStarts += more.readOnlyStarts;
            readWriteStarts += more.readWriteStarts;
            commits += more.commits;
            return *this;
        }
    };
    const Counts& counts() const;

    // Told of each statement the connection runs (open, execSql), before it runs, so also of one
    // that then fails: the database it runs on, its text as the program wrote it, and its
    // parameter names (upper case, each once). A test keeps the program's statements so, to check
    // each on the schema of a fresh database.
    class Recorder {
      public:
        virtual void ran(const std::string& databaseName, const std::string& sql,
                         const std::vector<std::string>& parameterNames) = 0;

      protected:
        ~Recorder() = default;
    };
    // The recorder from now on; null (as unless set) for none. It must outlive its use. With none,
    // a statement costs one test of a pointer more.
    void setRecorder(Recorder* recorder);

    // The number of statements this connection has prepared since it was made.
    std::size_t prepareCount() const;
    // The number of times this connection attached to a database since it was made.
    std::size_t attachCount() const;
    // The number of transactions committed on this connection since it was made (a commit of a
    // read-write transaction is a synchronous write of the database when writes are forced).
    std::size_t commitCount() const;
    // The number of statements this connection ran (open, execSql) since it was made.
    std::size_t runCount() const;

  private:
    friend class Transaction;
    friend class Query;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

class Transaction {
  public:
    explicit Transaction(Connection& connection);
    // Rolls back when still active.
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Raises when the transaction is already active or the connection is closed. Writes need
    // ReadWrite; a statement that writes in a ReadOnly transaction fails with Firebird's error.
    void start(TransactionAccess access = TransactionAccess::ReadWrite);
    // Closes the cursors of the queries on this transaction, then commits; raises when inactive.
    // A commit whose answer does not come back (the connection lost or silent) raises
    // DatabaseError of kind CommitUnconfirmed: the writes may have been committed.
    void commit();
    // Closes the cursors of the queries on this transaction, then rolls back; does nothing when
    // inactive.
    void rollback();
    bool active() const;
    // The access of the active transaction (or of the last one).
    TransactionAccess access() const;

  private:
    friend class Connection;
    friend class Query;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A statement text with named parameters and, after open(), its current row.
class Query {
  public:
    Query(Connection& connection, Transaction& transaction);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    // Replaces the statement text; closes the query and forgets every parameter value.
    // Parameters are written ":Name" (see toPositional); one name may occur several times.
    void setSql(std::string sql);
    const std::string& sql() const;

    // Prepares the statement now, or takes it from the connection's cache, without running it;
    // the query's transaction must be active. open() and execSql() prepare by themselves.
    void prepare();

    // The value of a parameter, to set before the statement runs; names compare without regard
    // to case (the names are indexed once per text and connection: a lookup hashes the name
    // given, it copies nothing). Raises for a name that the text does not have. Every parameter
    // must be set (to null, if so) before the statement runs; values stay until the text changes.
    Value& param(std::string_view name);

    // Runs a SELECT (or a statement that returns one row, as EXECUTE PROCEDURE with output
    // parameters) on the query's transaction, which must be active, and stands on the first row.
    // An open query runs again.
    void open();
    // True from open() until close(), also after the last row.
    bool active() const;
    // True when there is no current row: the result was empty or next() went past the last row.
    bool eof() const;
    void next();
    // A column of the current row by its name or alias, without regard to case; with no current
    // row it reads null. Raises for a name that the result does not have. The names are indexed
    // once per prepared statement: a lookup hashes the name given, it copies nothing.
    const Value& field(std::string_view name) const;
    // The position of a column by its name or alias, as field(name) finds it, for field(index):
    // a loop over many rows finds its columns once. Raises for a name that the result does not
    // have.
    std::size_t fieldIndex(std::string_view name) const;
    std::size_t fieldCount() const;
    // The name or alias of a column as Firebird gives it (upper case for unquoted names).
    const std::string& fieldName(std::size_t index) const;
    const Value& field(std::size_t index) const;
    // The prepared statement that the query's last open or execSql ran (PreparedStatement's
    // serial: no two preparations share one); 0 before the first.
    std::uint64_t statementSerial() const;

    // Runs a statement that is not a SELECT (DML, DDL, EXECUTE PROCEDURE) on the query's
    // transaction, which must be active. Output parameters of a procedure become the current row.
    void execSql();
    // Runs "EXECUTE PROCEDURE name(...)" with the arguments bound in order; `name` is one of the
    // program's own procedure names, never a value from outside.
    void execProcedure(std::string_view name, const std::vector<Value>& arguments);
    // The rows that the last execSql changed (inserted, updated or deleted).
    std::size_t rowsAffected() const;

    void close();

  private:
    friend class Connection;
    friend class Transaction;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The positions of a fixed list of columns in the rows of one statement text, found by name
// (Query::fieldIndex) when the query runs another prepared statement than at the last resolve and
// kept while it runs the same one: a read of many columns at every load pays a lookup by name per
// column once per preparation, then an index per column.
template <std::size_t N>
class ColumnIndexes {
  public:
    explicit constexpr ColumnIndexes(const std::array<std::string_view, N>& names)
        : names_(names) {}

    // After an open: raises as fieldIndex does for a name that the result does not have.
    void resolve(const Query& query) {
        if (query.statementSerial() == statement_)
            return;
        statement_ = 0;
        for (std::size_t i = 0; i < N; ++i)
            indexes_[i] = query.fieldIndex(names_[i]);
        statement_ = query.statementSerial();
    }
    // The list's column `column` in the query's current row (after resolve).
    const Value& field(const Query& query, std::size_t column) const {
        return query.field(indexes_[column]);
    }

  private:
    std::array<std::string_view, N> names_;
    std::array<std::size_t, N> indexes_{};
    std::uint64_t statement_ = 0;
};

// Creates a database file (a plain path: with the embedded engine; page size 8192, default
// character set UTF8, dialect 3) and runs `ddlScript` in it as Connection::executeScript does.
// Raises DatabaseError when the file exists already or a statement fails.
void createDatabase(const std::string& path, const std::string& user, const std::string& password,
                    std::string_view ddlScript);

}  // namespace pravec::data
