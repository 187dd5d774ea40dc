#pragma once
// The state of a connection, its transactions and its queries, which each of them reaches into:
// connection.cpp (attaching, failures, disconnecting), attachment_pool.cpp (parked attachments
// and the reads kept on them), connection_preview.cpp, transaction.cpp and query.cpp. Internal
// to src/data.

#include <firebird/Interface.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "data/connection.h"
#include "data/statement_cache.h"
#include "data/watchdog.h"

namespace pravec::data {

constexpr std::chrono::milliseconds kNoLimit{0};

struct Connection::Impl {
    std::string databaseName;
    std::vector<std::string> params;
    Firebird::IAttachment* attachment = nullptr;
    std::vector<Transaction::Impl*> transactions;
    std::vector<Query::Impl*> queries;
    StatementCache cache;
    Translations translations;
    std::size_t prepareCount = 0;
    std::size_t attachCount = 0;
    Connection::Counts counts;
    Connection::Recorder* recorder = nullptr;
    std::chrono::seconds timeout{15};
    std::chrono::seconds lockTimeout{10};
    int lockSeconds() const { return static_cast<int>(lockTimeout.count()); }
    // The attachment was given up after it was lost or did not answer; the next use of the
    // connection attaches anew to databaseName.
    bool lost = false;

    // Attachments kept open by park(), most recently parked last.
    struct Parked {
        std::string databaseName;
        std::vector<std::string> params;
        Firebird::IAttachment* attachment;
        StatementCache cache;
    };
    std::vector<Parked> parked;
    static constexpr std::size_t kParkedAttachments = 4;
    // Takes up the parked attachment of databaseName and params, if there is one that still
    // answers; one that does not is let go. Raises NoAnswer when its server was silent.
    bool takeUpParked();

    // The preview's transaction (see Connection::beginPreview) and the attachment it lives on,
    // which may be parked meanwhile. `on` stays set after the transaction was lost, so that
    // nothing goes on without it; `spoiled` once a write of the preview failed.
    struct Preview {
        bool on = false;
        bool spoiled = false;
        std::string databaseName;
        Firebird::IAttachment* attachment = nullptr;
        Firebird::ITransaction* handle = nullptr;
    } preview;
    // Before `a` is detached: the preview's transaction on it is rolled back (`rollback`) or, on
    // an attachment that is lost, let go.
    void dropPreviewOn(Firebird::IAttachment* a, bool rollback);

    // The read-only transactions that park() kept open on their attachments for the
    // connection's return, with the transaction objects they belong to.
    struct KeptRead {
        Firebird::IAttachment* attachment;
        Transaction::Impl* owner;
        Firebird::ITransaction* handle;
    };
    std::vector<KeptRead> keptReads;
    // Moves the active read-only transactions of the current attachment into keptReads.
    void keepReads();
    // Gives the current attachment's kept reads back to their transactions (one that started
    // another meanwhile keeps that one; the kept one is rolled back).
    void takeUpReads();
    // Before `a` is detached: its kept reads and the preview's transaction on it are rolled back
    // (`rollback`) or, on an attachment that is lost, let go.
    void dropKeptOn(Firebird::IAttachment* a, bool rollback);

    // Ends the queries' and transactions' use of the current attachment.
    void release();

    // Plain paths open with the embedded engine; everything with a colon goes to a server.
    static bool remote(const std::string& name) { return name.find(':') != std::string::npos; }
    // The server part of a remote name ("host" or "host/port").
    static std::string serverOf(const std::string& name) { return name.substr(0, name.find(':')); }
    std::chrono::milliseconds limitFor(const std::string& name) const {
        return remote(name) ? std::chrono::milliseconds(timeout) : kNoLimit;
    }
    std::chrono::milliseconds limit() const { return limitFor(databaseName); }
    DatabaseError noAnswer() const;

    // Runs a call on the current attachment within the timeout, plus the lock timeout for a call
    // that may wait for another transaction's row (`waitsForLocks`); a call that the deadline cut
    // off fails with NoAnswer.
    template <class F>
    auto bounded(F&& f, bool waitsForLocks = false) -> decltype(f()) {
        const std::chrono::milliseconds base = limit();
        Deadline deadline(attachment,
                          base.count() > 0 && waitsForLocks ? base + lockTimeout : base);
        try {
            return f();
        } catch (const DatabaseError&) {
            if (deadline.expired())
                throw noAnswer();
            throw;
        }
    }
    // After a failure of a call on the current attachment: a lost or silent attachment is given
    // up (and on a silent server, every parked attachment of that server too). Returns the error
    // to report, in the program's words for what became of the work.
    DatabaseError failed(const DatabaseError& error, bool writing);
    // Lets the current attachment go without waiting for its server; marks the connection lost.
    void abandon();
    void cutOffServer(const std::string& server);
    // Attaches to databaseName afresh (also after the attachment was lost).
    void attachFresh();
    // Attaches anew when the attachment was given up.
    void ensureAttached();

    // A prepared statement of the text translated as `text` that no open cursor uses, prepared
    // now when there is none.
    std::shared_ptr<PreparedStatement> acquire(const Translation& text,
                                               Firebird::ITransaction* transaction) {
        return cache.acquire(attachment, transaction, text, prepareCount);
    }
};

struct Transaction::Impl {
    Connection::Impl* connection;
    Firebird::ITransaction* handle = nullptr;
    TransactionAccess access = TransactionAccess::ReadWrite;
    // The handle is the preview's: ending this transaction never ends the preview's.
    bool shared = false;

    explicit Impl(Connection::Impl* c) : connection(c) {}
    void closeCursors();
    // Ends the transaction without committing. A read-write transaction of a preview that goes
    // while active (`failed`: its write or commit failed) spoils the preview.
    void rollbackQuietly(bool failed = true);
};

struct Query::Impl {
    Connection::Impl* connection;
    Transaction::Impl* transaction;
    std::string sql;
    std::shared_ptr<const Translation> text = Translations::none();
    // The values of text's parameter names, and whether each was given one.
    std::vector<Value> values;
    std::vector<bool> given;
    // The values in the order of the text's parameters, when a name occurs more than once.
    std::vector<Value> bound;

    std::shared_ptr<PreparedStatement> prepared;
    Firebird::IResultSet* cursor = nullptr;
    std::vector<unsigned char> outBuffer;
    std::vector<Value> row;
    bool active = false;
    bool eof = true;
    std::size_t affected = 0;

    Impl(Connection::Impl* c, Transaction::Impl* t) : connection(c), transaction(t) {}

    void requireReady(const char* operation, bool values);
    // Tells the connection's recorder, if any, of the statement about to run.
    void record() const {
        if (connection->recorder != nullptr)
            connection->recorder->ran(connection->databaseName, sql, text->names);
    }
    void prepare();
    void openNow();
    bool reading() const { return transaction->access == TransactionAccess::ReadOnly; }
    // The values in the order of the text's parameters.
    const std::vector<Value>& boundValues();
    void fetch();
    void closeCursor();
    void clearRow();
    std::size_t columnIndex(std::string_view name) const;
};

// The attachment is lost or given up (rather than the call refused).
inline bool attachmentGone(const DatabaseError& e) {
    return e.kind() == DatabaseError::Kind::ConnectionLost ||
           e.kind() == DatabaseError::Kind::NoAnswer;
}

// Ends a transaction that no transaction object holds: rolled back (`rollback`), or let go (on
// an attachment that is lost). Never raises.
void endQuietly(Firebird::ITransaction* handle, bool rollback);

template <class T, class U>
void unregister(std::vector<T*>& list, U* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace pravec::data
