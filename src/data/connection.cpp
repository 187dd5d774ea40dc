#include "data/connection.h"

#include <algorithm>
#include <unordered_map>

#include "data/attachment.h"
#include "data/faults.h"
#include "data/firebird_client.h"
#include "data/sql_text.h"
#include "data/statement.h"
#include "data/watchdog.h"

namespace pravec::data {

using Firebird::IAttachment;
using Firebird::ITransaction;

// A statement text translated for Firebird (see toPositional): the distinct parameter names
// (upper case), their indexes by name (looked up without regard to case, so that a query finds
// a parameter without copying or searching), and for every "?" of the positional text the index
// of its name.
struct Translation {
    PositionalSql positional;
    std::vector<std::string> names;
    NameIndex<std::size_t> index;
    std::vector<std::size_t> slots;

    explicit Translation(std::string_view sql) : positional(toPositional(sql)) {
        for (const std::string& name : positional.names) {
            const auto [found, added] = index.try_emplace(name, names.size());
            slots.push_back(found->second);
            if (added)
                names.push_back(name);
        }
    }
};

constexpr std::chrono::milliseconds kNoLimit{0};

// The translation of a query that has no text yet, shared by all of them.
const std::shared_ptr<const Translation>& noText() {
    static const auto none = std::make_shared<const Translation>("");
    return none;
}

struct Connection::Impl {
    std::string databaseName;
    std::vector<std::string> params;
    IAttachment* attachment = nullptr;
    std::vector<Transaction::Impl*> transactions;
    std::vector<Query::Impl*> queries;
    // Prepared statements by the SQL text as the program wrote it.
    std::unordered_map<std::string, std::vector<std::shared_ptr<PreparedStatement>>> cache;
    // The translations of the texts the queries were given, by the text as the program wrote it:
    // a text is translated once per connection, whatever the database it is on.
    std::unordered_map<std::string, std::shared_ptr<const Translation>> translations;
    std::size_t prepareCount = 0;
    std::size_t attachCount = 0;
    Connection::Counts counts;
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
        IAttachment* attachment;
        std::unordered_map<std::string, std::vector<std::shared_ptr<PreparedStatement>>> cache;
    };
    std::vector<Parked> parked;
    static constexpr std::size_t kParkedAttachments = 4;

    // The preview's transaction (see Connection::beginPreview) and the attachment it lives on,
    // which may be parked meanwhile. `on` stays set after the transaction was lost, so that
    // nothing goes on without it; `spoiled` once a write of the preview failed.
    struct Preview {
        bool on = false;
        bool spoiled = false;
        std::string databaseName;
        IAttachment* attachment = nullptr;
        ITransaction* handle = nullptr;
    } preview;
    // Before `a` is detached: the preview's transaction on it is rolled back (`rollback`) or, on
    // an attachment that is lost, let go.
    void dropPreviewOn(IAttachment* a, bool rollback);

    // The read-only transactions that park() kept open on their attachments for the
    // connection's return, with the transaction objects they belong to.
    struct KeptRead {
        IAttachment* attachment;
        Transaction::Impl* owner;
        ITransaction* handle;
    };
    std::vector<KeptRead> keptReads;
    // Moves the active read-only transactions of the current attachment into keptReads.
    void keepReads();
    // Gives the current attachment's kept reads back to their transactions (one that started
    // another meanwhile keeps that one; the kept one is rolled back).
    void takeUpReads();
    // Before `a` is detached: its kept reads and the preview's transaction on it are rolled back
    // (`rollback`) or, on an attachment that is lost, let go.
    void dropKeptOn(IAttachment* a, bool rollback);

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
    auto bounded(F&& f, bool waitsForLocks = false) -> decltype(f());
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
    static void freeStatements(
        std::unordered_map<std::string, std::vector<std::shared_ptr<PreparedStatement>>>& cache);

    // Texts the cache holds before it lets go of the statements that no query holds. The program's
    // texts are constants, so it stays far below; a program that built texts with values in them
    // would otherwise fill the server with prepared statements.
    static constexpr std::size_t kCachedTexts = 256;

    // A prepared statement of `sql` that no open cursor uses, prepared now when there is none.
    std::shared_ptr<PreparedStatement> acquire(const std::string& sql,
                                               const std::string& positionalSql,
                                               ITransaction* transaction);
    void evictIdle();
};

struct Transaction::Impl {
    Connection::Impl* connection;
    ITransaction* handle = nullptr;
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
    std::shared_ptr<const Translation> text = noText();
    // The values of text's parameter names, and whether each was given one.
    std::vector<Value> values;
    std::vector<bool> given;

    std::shared_ptr<PreparedStatement> prepared;
    Firebird::IResultSet* cursor = nullptr;
    std::vector<unsigned char> outBuffer;
    std::vector<Value> row;
    bool active = false;
    bool eof = true;
    std::size_t affected = 0;

    Impl(Connection::Impl* c, Transaction::Impl* t) : connection(c), transaction(t) {}

    void requireReady(const char* operation, bool values);
    void prepare();
    void openNow();
    bool reading() const { return transaction->access == TransactionAccess::ReadOnly; }
    std::vector<Value> boundValues() const;
    void fetch();
    void closeCursor();
    void clearRow();
    std::size_t columnIndex(std::string_view name) const;
};

namespace {

const Value& nullValue() {
    static const Value value;
    return value;
}

// The attachment is lost or given up (rather than the call refused).
bool attachmentGone(const DatabaseError& e) {
    return e.kind() == DatabaseError::Kind::ConnectionLost ||
           e.kind() == DatabaseError::Kind::NoAnswer;
}

// Ends a transaction that no transaction object holds: rolled back (`rollback`), or let go (on
// an attachment that is lost).
void endQuietly(ITransaction* handle, bool rollback) {
    fb::Status status;
    try {
        if (rollback)
            handle->rollback(&status);
        else
            handle->release();
    } catch (const Firebird::FbException&) {
        handle->release();
    }
}

template <class T, class U>
void unregister(std::vector<T*>& list, U* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

// ---- Connection ------------------------------------------------------------------------------

Connection::Connection() : impl_(std::make_unique<Impl>()) {}

Connection::~Connection() {
    disconnect();
    for (Transaction::Impl* t : impl_->transactions) {
        t->connection = nullptr;
    }
    for (Query::Impl* q : impl_->queries) {
        q->connection = nullptr;
        q->transaction = nullptr;
    }
}

void Connection::setTimeout(std::chrono::seconds timeout) {
    impl_->timeout = timeout;
}

void Connection::setLockTimeout(std::chrono::seconds timeout) {
    impl_->lockTimeout = timeout;
}

std::chrono::seconds Connection::lockTimeout() const {
    return impl_->lockTimeout;
}

std::chrono::seconds Connection::timeout() const {
    return impl_->timeout;
}

void Connection::setDatabaseName(std::string name) {
    if (connected()) {
        throw DatabaseError("O nome do banco de dados não pode mudar com a conexão aberta");
    }
    impl_->databaseName = std::move(name);
}

const std::string& Connection::databaseName() const {
    return impl_->databaseName;
}

std::vector<std::string>& Connection::params() {
    return impl_->params;
}

const std::vector<std::string>& Connection::params() const {
    return impl_->params;
}

bool Connection::connected() const {
    return impl_->attachment != nullptr;
}

std::size_t Connection::prepareCount() const {
    return impl_->prepareCount;
}

std::size_t Connection::attachCount() const {
    return impl_->attachCount;
}

std::size_t Connection::commitCount() const {
    return impl_->counts.commits;
}

std::size_t Connection::runCount() const {
    return impl_->counts.statements;
}

const Connection::Counts& Connection::counts() const {
    return impl_->counts;
}

void Connection::connect() {
    if (connected()) {
        return;
    }
    impl_->lost = false;
    auto& parked = impl_->parked;
    const auto found = std::find_if(parked.begin(), parked.end(), [this](const Impl::Parked& p) {
        return p.databaseName == impl_->databaseName && p.params == impl_->params;
    });
    if (found != parked.end()) {
        Impl::Parked waiting = std::move(*found);
        parked.erase(found);
        // An attachment of the embedded engine has no network to lose: it is taken up unchecked
        // (a database shut down meanwhile fails its first call as a lost attachment does). A
        // server's is checked with one round trip, within the timeout.
        Deadline deadline(waiting.attachment, impl_->limitFor(waiting.databaseName));
        const bool answers = !Impl::remote(waiting.databaseName) || alive(waiting.attachment);
        const bool silent = deadline.expired();
        if (answers && !silent) {
            impl_->attachment = waiting.attachment;
            impl_->cache = std::move(waiting.cache);
            impl_->takeUpReads();
            return;
        }
        Impl::freeStatements(waiting.cache);
        impl_->dropKeptOn(waiting.attachment, false);
        detachQuietly(waiting.attachment, impl_->limitFor(waiting.databaseName));
        if (silent) {
            impl_->cutOffServer(Impl::serverOf(impl_->databaseName));
            throw impl_->noAnswer();
        }
    }
    impl_->attachFresh();
}

DatabaseError Connection::Impl::noAnswer() const {
    return DatabaseError("O servidor do banco de dados \"" + databaseName + "\" não respondeu em " +
                             std::to_string(timeout.count()) + " s.",
                         DatabaseError::Kind::NoAnswer);
}

template <class F>
auto Connection::Impl::bounded(F&& f, bool waitsForLocks) -> decltype(f()) {
    const std::chrono::milliseconds base = limit();
    Deadline deadline(attachment, base.count() > 0 && waitsForLocks ? base + lockTimeout : base);
    try {
        return f();
    } catch (const DatabaseError&) {
        if (deadline.expired())
            throw noAnswer();
        throw;
    }
}

DatabaseError Connection::Impl::failed(const DatabaseError& error, bool writing) {
    // A preview writes nothing that stays: a write of it that fails only ends it.
    const bool previewed = writing && preview.on && preview.databaseName == databaseName;
    switch (error.kind()) {
        case DatabaseError::Kind::NoAnswer:
            abandon();
            cutOffServer(serverOf(databaseName));
            return DatabaseError(std::string(error.what()) +
                                     (previewed ? " A simulação foi interrompida; nada foi gravado."
                                      : writing ? " A gravação em andamento não foi confirmada."
                                                : ""),
                                 error.kind(), error.detail());
        case DatabaseError::Kind::ConnectionLost:
            abandon();
            return DatabaseError(
                std::string(previewed ? "A conexão com o banco de dados foi perdida; a simulação "
                                        "foi interrompida e nada foi gravado."
                            : writing ? "A conexão com o banco de dados foi perdida; a gravação em "
                                        "andamento foi desfeita e não foi repetida."
                                      : "A conexão com o banco de dados foi perdida.") +
                    "\n" + error.what(),
                error.kind(), error.detail());
        case DatabaseError::Kind::Other:
        case DatabaseError::Kind::LockConflict:
        case DatabaseError::Kind::CommitUnconfirmed:
            break;
    }
    return error;
}

void Connection::Impl::abandon() {
    if (attachment == nullptr) {
        return;
    }
    // Cut off first, so that nothing below waits for a server that may not answer.
    if (remote(databaseName))
        Deadline::cutOff(attachment);
    release();
    freeStatements(cache);
    dropKeptOn(attachment, false);
    detachQuietly(attachment, limitFor(databaseName));
    lost = true;
}

void Connection::Impl::cutOffServer(const std::string& server) {
    if (!remote(databaseName))
        return;
    for (auto entry = parked.begin(); entry != parked.end();) {
        if (remote(entry->databaseName) && serverOf(entry->databaseName) == server) {
            Deadline::cutOff(entry->attachment);
            freeStatements(entry->cache);
            dropKeptOn(entry->attachment, false);
            detachQuietly(entry->attachment, limitFor(entry->databaseName));
            entry = parked.erase(entry);
        } else {
            ++entry;
        }
    }
}

void Connection::Impl::attachFresh() {
    lost = false;
    const auto start = std::chrono::steady_clock::now();
    try {
        attachment = attachDatabase(databaseName, params, static_cast<int>(timeout.count()));
    } catch (const DatabaseError& e) {
        // The client says only "connection rejected" when its connect timeout ran out.
        if (remote(databaseName) && timeout.count() > 0 &&
            std::chrono::steady_clock::now() - start >= timeout) {
            throw DatabaseError(std::string(noAnswer().what()) + "\n" + e.what(),
                                DatabaseError::Kind::NoAnswer, e.detail());
        }
        throw;
    }
    ++attachCount;
}

void Connection::Impl::ensureAttached() {
    if (attachment == nullptr && lost)
        attachFresh();
}

void Connection::Impl::release() {
    for (Query::Impl* q : queries) {
        q->closeCursor();
        q->prepared.reset();
        q->active = false;
        q->clearRow();
    }
    for (Transaction::Impl* t : transactions) {
        t->rollbackQuietly(false);
    }
}

void Connection::Impl::dropPreviewOn(IAttachment* a, bool rollback) {
    if (preview.handle == nullptr || preview.attachment != a)
        return;
    endQuietly(preview.handle, rollback);
    preview.handle = nullptr;
    preview.attachment = nullptr;
}

void Connection::Impl::freeStatements(
    std::unordered_map<std::string, std::vector<std::shared_ptr<PreparedStatement>>>& cache) {
    for (auto& [sql, statements] : cache) {
        for (auto& statement : statements) {
            statement->free();
        }
    }
    cache.clear();
}

void Connection::disconnect() {
    // Each attachment's farewell waits for its server within the timeout; once a server has not
    // answered, its other attachments are cut off without waiting again.
    std::vector<std::string> silent;
    auto letGo = [&](const std::string& name, IAttachment*& attachment, auto&& statements) {
        const bool remote = Impl::remote(name);
        if (remote && std::find(silent.begin(), silent.end(), Impl::serverOf(name)) != silent.end())
            Deadline::cutOff(attachment);
        Deadline deadline(attachment, impl_->limitFor(name));
        statements();
        impl_->dropKeptOn(attachment, !deadline.expired());
        detachQuietly(attachment, impl_->limitFor(name));
        if (deadline.expired())
            silent.push_back(Impl::serverOf(name));
    };
    for (auto& p : impl_->parked)
        letGo(p.databaseName, p.attachment, [&] { Impl::freeStatements(p.cache); });
    impl_->parked.clear();
    impl_->lost = false;
    if (!connected()) {
        return;
    }
    letGo(impl_->databaseName, impl_->attachment, [&] {
        impl_->release();
        Impl::freeStatements(impl_->cache);
    });
}

void Connection::park() {
    if (!connected()) {
        return;
    }
    {
        Deadline deadline(impl_->attachment, impl_->limitFor(impl_->databaseName));
        impl_->keepReads();
        impl_->release();
        if (deadline.expired()) {
            // The server did not answer: nothing to wait for there.
            impl_->abandon();
            impl_->lost = false;
            impl_->cutOffServer(Impl::serverOf(impl_->databaseName));
            return;
        }
    }
    auto& parked = impl_->parked;
    if (parked.size() >= Impl::kParkedAttachments) {
        Deadline deadline(parked.front().attachment, impl_->limitFor(parked.front().databaseName));
        Impl::freeStatements(parked.front().cache);
        impl_->dropKeptOn(parked.front().attachment, true);
        detachQuietly(parked.front().attachment, impl_->limitFor(parked.front().databaseName));
        parked.erase(parked.begin());
    }
    parked.push_back(
        {impl_->databaseName, impl_->params, impl_->attachment, std::move(impl_->cache)});
    impl_->cache.clear();
    impl_->attachment = nullptr;
}

void Connection::beginPreview() {
    auto& preview = impl_->preview;
    if (preview.on)
        throw DatabaseError("A simulação já está em andamento");
    impl_->ensureAttached();
    if (!connected())
        throw DatabaseError("A conexão não está aberta");
    for (const Transaction::Impl* t : impl_->transactions) {
        if (t->handle != nullptr)
            throw DatabaseError("Uma simulação começa sem transação aberta");
    }
    try {
        preview.handle = impl_->bounded(
            [&] { return startTransaction(impl_->attachment, false, impl_->lockSeconds()); });
    } catch (const DatabaseError& e) {
        throw impl_->failed(e, false);
    }
    ++impl_->counts.readWriteStarts;
    preview.on = true;
    preview.spoiled = false;
    preview.databaseName = impl_->databaseName;
    preview.attachment = impl_->attachment;
}

void Connection::endPreview() {
    auto& preview = impl_->preview;
    if (!preview.on)
        return;
    for (Transaction::Impl* t : impl_->transactions) {
        if (t->shared)
            t->rollbackQuietly(false);
    }
    ITransaction* handle = preview.handle;
    preview = {};
    if (handle == nullptr)
        return;
    fb::Status status;
    try {
        impl_->bounded([&] { fb::translated("", [&] { handle->rollback(&status); }); });
    } catch (const DatabaseError& e) {
        handle->release();
        // The server takes back the transaction of an attachment it lost by itself.
        if (!attachmentGone(e))
            throw;
        impl_->failed(e, false);
    }
}

bool Connection::previewing() const {
    return impl_->preview.on;
}

void Connection::executeScript(std::string_view script) {
    impl_->ensureAttached();
    if (!connected()) {
        throw DatabaseError("A conexão não está aberta");
    }
    try {
        impl_->bounded([&] { runScript(impl_->attachment, script); });
    } catch (const DatabaseError& e) {
        throw impl_->failed(e, true);
    }
}

std::shared_ptr<PreparedStatement> Connection::Impl::acquire(const std::string& sql,
                                                             const std::string& positionalSql,
                                                             ITransaction* transaction) {
    auto found = cache.find(sql);
    if (found == cache.end()) {
        if (cache.size() >= kCachedTexts) {
            evictIdle();
        }
        found = cache.emplace(sql, std::vector<std::shared_ptr<PreparedStatement>>()).first;
    }
    auto& statements = found->second;
    for (const auto& statement : statements) {
        if (!statement->busy) {
            return statement;
        }
    }
    statements.push_back(
        std::make_shared<PreparedStatement>(attachment, transaction, positionalSql));
    ++prepareCount;
    return statements.back();
}

void Connection::Impl::evictIdle() {
    for (auto entry = cache.begin(); entry != cache.end();) {
        auto& statements = entry->second;
        std::erase_if(statements, [](const std::shared_ptr<PreparedStatement>& statement) {
            return statement.use_count() == 1 && !statement->busy;
        });
        entry = statements.empty() ? cache.erase(entry) : std::next(entry);
    }
}

void Connection::Impl::keepReads() {
    for (Transaction::Impl* t : transactions) {
        if (t->handle == nullptr || t->shared || t->access != TransactionAccess::ReadOnly)
            continue;
        t->closeCursors();
        keptReads.push_back({attachment, t, t->handle});
        t->handle = nullptr;
    }
}

void Connection::Impl::takeUpReads() {
    std::erase_if(keptReads, [&](const KeptRead& kept) {
        if (kept.attachment != attachment)
            return false;
        if (kept.owner->handle == nullptr) {
            kept.owner->handle = kept.handle;
            kept.owner->access = TransactionAccess::ReadOnly;
        } else {
            endQuietly(kept.handle, true);
        }
        return true;
    });
}

void Connection::Impl::dropKeptOn(IAttachment* a, bool rollback) {
    std::erase_if(keptReads, [&](const KeptRead& kept) {
        if (kept.attachment != a)
            return false;
        endQuietly(kept.handle, rollback);
        return true;
    });
    dropPreviewOn(a, rollback);
}

// ---- Transaction -----------------------------------------------------------------------------

Transaction::Transaction(Connection& connection)
    : impl_(std::make_unique<Impl>(connection.impl_.get())) {
    impl_->connection->transactions.push_back(impl_.get());
}

Transaction::~Transaction() {
    if (impl_->connection == nullptr) {
        return;
    }
    impl_->rollbackQuietly();
    std::erase_if(impl_->connection->keptReads, [&](const Connection::Impl::KeptRead& kept) {
        if (kept.owner != impl_.get())
            return false;
        endQuietly(kept.handle, true);
        return true;
    });
    for (Query::Impl* q : impl_->connection->queries) {
        if (q->transaction == impl_.get()) {
            q->transaction = nullptr;
        }
    }
    unregister(impl_->connection->transactions, impl_.get());
}

bool Transaction::active() const {
    return impl_->handle != nullptr;
}

TransactionAccess Transaction::access() const {
    return impl_->access;
}

void Transaction::start(TransactionAccess access) {
    if (active()) {
        throw DatabaseError("A transação já está ativa");
    }
    Connection::Impl* c = impl_->connection;
    if (c != nullptr)
        c->ensureAttached();
    if (c == nullptr || c->attachment == nullptr) {
        throw DatabaseError("A conexão não está aberta");
    }
    const bool readOnly = access == TransactionAccess::ReadOnly;
    if (c->preview.on) {
        const auto& preview = c->preview;
        if (preview.handle != nullptr && preview.attachment == c->attachment && !preview.spoiled) {
            impl_->handle = preview.handle;
            impl_->shared = true;
            impl_->access = access;
            return;
        }
        if (c->databaseName == preview.databaseName) {
            throw DatabaseError(preview.spoiled
                                    ? "A simulação foi interrompida por um erro; nada foi gravado."
                                    : "A simulação foi interrompida: a conexão com o banco de "
                                      "dados foi perdida; nada foi gravado.");
        }
        if (!readOnly)
            throw DatabaseError("Uma simulação não grava em outro banco de dados.");
    }
    auto begin = [&] {
        impl_->handle =
            c->bounded([&] { return startTransaction(c->attachment, readOnly, c->lockSeconds()); });
        impl_->access = access;
        ++(readOnly ? c->counts.readOnlyStarts : c->counts.readWriteStarts);
    };
    try {
        begin();
    } catch (const DatabaseError& e) {
        // Nothing ran yet: on a lost attachment a new one may take the transaction.
        const DatabaseError reported = c->failed(e, false);
        if (e.kind() != DatabaseError::Kind::ConnectionLost)
            throw reported;
        c->attachFresh();
        try {
            begin();
        } catch (const DatabaseError& again) {
            throw c->failed(again, false);
        }
    }
}

void Transaction::commit() {
    if (!active()) {
        throw DatabaseError("A transação não está ativa");
    }
    if (impl_->shared) {
        impl_->closeCursors();
        // Within a preview the writes stay in its transaction, visible to what follows.
        impl_->handle = nullptr;
        impl_->shared = false;
        return;
    }
    fb::Status status;
    Connection::Impl* c = impl_->connection;
    try {
        c->bounded([&] {
            impl_->closeCursors();
            faults::at(faults::Point::Commit);
            fb::translated("", [&] { impl_->handle->commit(&status); });
            impl_->handle = nullptr;
            ++c->counts.commits;
            faults::at(faults::Point::CommitAnswer);
        });
    } catch (const DatabaseError& e) {
        if (!attachmentGone(e))
            throw;
        c->failed(e, true);
        throw DatabaseError(
            std::string("A conexão com o banco de dados caiu durante a confirmação da gravação; "
                        "confira se ela foi gravada antes de repeti-la.\n") +
                e.what(),
            DatabaseError::Kind::CommitUnconfirmed, e.detail());
    }
}

void Transaction::rollback() {
    if (!active()) {
        return;
    }
    if (impl_->shared) {
        impl_->rollbackQuietly(false);
        return;
    }
    fb::Status status;
    Connection::Impl* c = impl_->connection;
    try {
        c->bounded([&] {
            impl_->closeCursors();
            fb::translated("", [&] { impl_->handle->rollback(&status); });
            impl_->handle = nullptr;
            faults::at(faults::Point::Rollback);
        });
    } catch (const DatabaseError& e) {
        // The transaction is gone with its attachment; let the handle go and report the failure.
        if (impl_->handle != nullptr) {
            impl_->handle->release();
            impl_->handle = nullptr;
        }
        if (attachmentGone(e)) {
            // The server ends the transaction of a lost attachment by itself.
            c->failed(e, false);
            return;
        }
        throw;
    }
    impl_->handle = nullptr;
}

void Transaction::Impl::closeCursors() {
    if (connection == nullptr) {
        return;
    }
    for (Query::Impl* q : connection->queries) {
        if (q->transaction == this) {
            q->closeCursor();
        }
    }
}

void Transaction::Impl::rollbackQuietly(bool failed) {
    if (handle == nullptr) {
        return;
    }
    closeCursors();
    if (shared) {
        // A failed write of a preview would leave the preview's transaction half written:
        // nothing may go on in it.
        if (failed && access == TransactionAccess::ReadWrite && connection != nullptr)
            connection->preview.spoiled = true;
        handle = nullptr;
        shared = false;
        return;
    }
    fb::Status status;
    try {
        const Deadline deadline(connection != nullptr ? connection->attachment : nullptr,
                                connection != nullptr ? connection->limit() : kNoLimit);
        handle->rollback(&status);
    } catch (const Firebird::FbException&) {
        handle->release();
    }
    handle = nullptr;
}

// ---- Query -----------------------------------------------------------------------------------

Query::Query(Connection& connection, Transaction& transaction)
    : impl_(std::make_unique<Impl>(connection.impl_.get(), transaction.impl_.get())) {
    impl_->connection->queries.push_back(impl_.get());
}

Query::~Query() {
    if (impl_->connection == nullptr) {
        return;
    }
    impl_->closeCursor();
    unregister(impl_->connection->queries, impl_.get());
}

void Query::setSql(std::string sql) {
    close();
    impl_->prepared.reset();
    Connection::Impl* c = impl_->connection;
    if (c == nullptr) {
        impl_->text = std::make_shared<const Translation>(sql);
    } else {
        auto found = c->translations.find(sql);
        if (found == c->translations.end())
            found = c->translations.emplace(sql, std::make_shared<const Translation>(sql)).first;
        impl_->text = found->second;
    }
    impl_->sql = std::move(sql);
    impl_->values.assign(impl_->text->names.size(), Value());
    impl_->given.assign(impl_->text->names.size(), false);
}

const std::string& Query::sql() const {
    return impl_->sql;
}

Value& Query::param(std::string_view name) {
    const auto found = impl_->text->index.find(name);
    if (found == impl_->text->index.end()) {
        throw DatabaseError("A instrução não tem o parâmetro " + std::string(name));
    }
    impl_->given[found->second] = true;
    return impl_->values[found->second];
}

void Query::Impl::requireReady(const char* operation, bool values) {
    if (connection != nullptr)
        connection->ensureAttached();
    if (connection == nullptr || connection->attachment == nullptr) {
        throw DatabaseError(std::string(operation) + ": a conexão não está aberta");
    }
    if (transaction == nullptr || transaction->handle == nullptr) {
        throw DatabaseError(std::string(operation) + ": a transação não está ativa");
    }
    if (sql.empty()) {
        throw DatabaseError(std::string(operation) + ": a consulta não tem texto SQL");
    }
    for (std::size_t i = 0; values && i < text->names.size(); ++i) {
        if (!given[i]) {
            throw DatabaseError(std::string(operation) + ": o parâmetro " + text->names[i] +
                                " não tem valor");
        }
    }
}

void Query::Impl::prepare() {
    if (prepared == nullptr || prepared->busy) {
        prepared = connection->acquire(sql, text->positional.sql, transaction->handle);
    }
    const std::vector<std::size_t>& slots = text->slots;
    if (prepared->inputCount() != slots.size()) {
        throw DatabaseError("A instrução tem " + std::to_string(prepared->inputCount()) +
                            " parâmetros, mas " + std::to_string(slots.size()) + " com nome");
    }
    outBuffer.assign(prepared->outputLength(), 0);
}

std::vector<Value> Query::Impl::boundValues() const {
    std::vector<Value> bound;
    bound.reserve(text->slots.size());
    for (const std::size_t slot : text->slots) {
        bound.push_back(values[slot]);
    }
    return bound;
}

void Query::Impl::clearRow() {
    row.assign(prepared != nullptr ? prepared->columns().size() : row.size(), Value());
}

void Query::Impl::fetch() {
    if (prepared->fetch(cursor, outBuffer)) {
        row = prepared->decodeRow(outBuffer, connection->attachment, transaction->handle);
        eof = false;
        return;
    }
    eof = true;
    closeCursor();
    clearRow();
}

void Query::Impl::closeCursor() {
    if (cursor != nullptr) {
        const Deadline deadline(connection != nullptr ? connection->attachment : nullptr,
                                connection != nullptr ? connection->limit() : kNoLimit);
        closeResultSet(cursor);
        prepared->busy = false;
    }
}

std::size_t Query::Impl::columnIndex(std::string_view name) const {
    if (prepared != nullptr) {
        if (const auto index = prepared->columnIndex(name))
            return *index;
    }
    throw DatabaseError("O resultado não tem o campo " + std::string(name));
}

void Query::prepare() {
    impl_->requireReady("prepare", false);
    close();
    Connection::Impl& c = *impl_->connection;
    try {
        c.bounded([&] { impl_->prepare(); });
    } catch (const DatabaseError& e) {
        throw c.failed(e, !impl_->reading());
    }
}

void Query::Impl::openNow() {
    prepare();
    faults::at(faults::Point::Statement);
    ++connection->counts.statements;
    PreparedStatement& p = *prepared;
    if (p.isSelect()) {
        cursor = p.openCursor(connection->attachment, transaction->handle, boundValues());
        p.busy = true;
        active = true;
        fetch();
        return;
    }
    if (p.columns().empty()) {
        throw DatabaseError("open: a instrução não devolve linhas; execSql a executa");
    }
    p.execute(connection->attachment, transaction->handle, boundValues(), outBuffer);
    row = p.decodeRow(outBuffer, connection->attachment, transaction->handle);
    active = true;
    eof = false;
}

void Query::open() {
    impl_->requireReady("open", true);
    close();
    Connection::Impl& c = *impl_->connection;
    const bool reading = impl_->reading();
    try {
        c.bounded([&] { impl_->openNow(); }, !reading);
    } catch (const DatabaseError& e) {
        const DatabaseError reported = c.failed(e, !reading);
        if (e.kind() != DatabaseError::Kind::ConnectionLost || !reading)
            throw reported;
        // A read changes nothing: it runs once more on a new attachment to the same database.
        try {
            c.attachFresh();
            impl_->transaction->handle =
                c.bounded([&] { return startTransaction(c.attachment, true, 0); });
            ++c.counts.readOnlyStarts;
            c.bounded([&] { impl_->openNow(); });
        } catch (const DatabaseError& again) {
            throw c.failed(again, false);
        }
    }
}

bool Query::active() const {
    return impl_->active;
}

bool Query::eof() const {
    return impl_->eof;
}

void Query::next() {
    if (!impl_->active) {
        throw DatabaseError("next: a consulta não está aberta");
    }
    if (impl_->cursor != nullptr) {
        Connection::Impl& c = *impl_->connection;
        try {
            c.bounded([&] { impl_->fetch(); });
        } catch (const DatabaseError& e) {
            throw c.failed(e, !impl_->reading());
        }
    } else {
        impl_->eof = true;
        impl_->clearRow();
    }
}

const Value& Query::field(std::string_view name) const {
    const std::size_t index = impl_->columnIndex(name);
    return index < impl_->row.size() ? impl_->row[index] : nullValue();
}

std::size_t Query::fieldCount() const {
    return impl_->prepared != nullptr ? impl_->prepared->columns().size() : 0;
}

const std::string& Query::fieldName(std::size_t index) const {
    if (index >= fieldCount()) {
        throw DatabaseError("O resultado não tem o campo número " + std::to_string(index));
    }
    return impl_->prepared->columns()[index].name;
}

const Value& Query::field(std::size_t index) const {
    if (index >= fieldCount()) {
        throw DatabaseError("O resultado não tem o campo número " + std::to_string(index));
    }
    return index < impl_->row.size() ? impl_->row[index] : nullValue();
}

void Query::execSql() {
    impl_->requireReady("execSql", true);
    close();
    Connection::Impl& c = *impl_->connection;
    try {
        c.bounded(
            [&] {
                impl_->prepare();
                faults::at(faults::Point::Statement);
                ++c.counts.statements;
                PreparedStatement& p = *impl_->prepared;
                if (p.isSelect()) {
                    throw DatabaseError("execSql: a instrução é um SELECT; open() a executa");
                }
                impl_->affected = p.execute(c.attachment, impl_->transaction->handle,
                                            impl_->boundValues(), impl_->outBuffer);
                if (!p.columns().empty()) {
                    impl_->row =
                        p.decodeRow(impl_->outBuffer, c.attachment, impl_->transaction->handle);
                    impl_->eof = false;
                }
            },
            !impl_->reading());
    } catch (const DatabaseError& e) {
        throw c.failed(e, true);
    }
}

void Query::execProcedure(std::string_view name, const std::vector<Value>& arguments) {
    std::string text = "EXECUTE PROCEDURE " + std::string(name);
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        text += (i == 0 ? "(:P" : ", :P") + std::to_string(i + 1);
    }
    if (!arguments.empty()) {
        text += ")";
    }
    setSql(std::move(text));
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        param("P" + std::to_string(i + 1)) = arguments[i];
    }
    execSql();
}

std::size_t Query::rowsAffected() const {
    return impl_->affected;
}

void Query::close() {
    impl_->closeCursor();
    impl_->active = false;
    impl_->eof = true;
    impl_->row.clear();
}

// ---- Creating databases ----------------------------------------------------------------------

void createDatabase(const std::string& path, const std::string& user, const std::string& password,
                    std::string_view ddlScript) {
    IAttachment* attachment = createDatabaseFile(path, user, password);
    try {
        runScript(attachment, ddlScript);
    } catch (...) {
        dropQuietly(attachment);
        throw;
    }
    detachQuietly(attachment, std::chrono::milliseconds(0));
}

}  // namespace pravec::data
