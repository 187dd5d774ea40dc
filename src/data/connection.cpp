/*
 * Governs how the one attachment is opened, given up and replaced. connect tries a parked
 * attachment before attachFresh; a failing call is passed to failed, which abandons a silent or
 * lost attachment and so sets lost, and ensureAttached acts on that flag at the next use.
 * disconnect clears it, so a deliberate close stays closed. The lists of transactions and queries
 * in Impl let the connection close their cursors and, at the end, cut their pointers back to it.
 */
#include "data/connection.h"

#include <algorithm>

#include "data/attachment.h"
#include "data/connection_state.h"
#include "data/firebird_client.h"
#include "data/watchdog.h"

namespace pravec::data {

using Firebird::IAttachment;
using Firebird::ITransaction;

// A rollback that succeeds gives up the handle itself, so release follows it only after a failure.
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

Connection::Connection() : impl_(std::make_unique<Impl>()) {}

Connection::~Connection() {
    // Goes first because it still needs the queries and transactions. Those that outlive the
    // connection then find null and report that they are not connected.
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
    // The time limit and the server of the open attachment are worked out from this name, so the
    // two must not drift apart.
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

void Connection::setRecorder(Recorder* recorder) {
    impl_->recorder = recorder;
}

void Connection::connect() {
    if (connected()) {
        return;
    }
    // Cleared first, so that a failing connect leaves the connection closed and not marked for
    // another attach.
    impl_->lost = false;
    if (impl_->takeUpParked())
        return;
    impl_->attachFresh();
}

DatabaseError Connection::Impl::noAnswer() const {
    return DatabaseError("O servidor do banco de dados \"" + databaseName + "\" não respondeu em " +
                             std::to_string(timeout.count()) + " s.",
                         DatabaseError::Kind::NoAnswer);
}

// Returns the error for the caller to throw, after giving up the attachment where its kind demands
// it. Whether a preview was running is worked out first, because abandon goes on to drop the
// preview.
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
        // Parked attachments on the same server are left alone here; takeUpParked checks one when
        // it is wanted.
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
    // Queries let go of their statements before the cache frees them, and the transactions end
    // before the attachment does.
    release();
    cache.freeAll();
    dropKeptOn(attachment, false);
    detachQuietly(attachment, limitFor(databaseName));
    lost = true;
}

void Connection::Impl::attachFresh() {
    lost = false;
    // Elapsed time is the evidence for a timeout: with a limit of 15 s, a failure after 15.1 s
    // becomes NoAnswer, while one after 0.2 s keeps its own kind. A steady clock is unaffected by
    // changes of the system time.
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

// After disconnect or park the lost flag is false, so a connection closed on purpose is not
// reopened here.
void Connection::Impl::ensureAttached() {
    if (attachment == nullptr && lost)
        attachFresh();
}

// Queries come first, since their cursors live in the transactions ended below.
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

void Connection::disconnect() {
    // Each attachment's farewell waits for its server within the timeout; once a server has not
    // answered, its other attachments are cut off without waiting again.
    std::vector<std::string> silent;
    auto letGo = [&](const std::string& name, IAttachment*& attachment, auto&& statements) {
        const bool remote = Impl::remote(name);
        // With two attachments on one silent server and a limit of 15 s, the first may use up the
        // limit; the second is then cut off at once.
        if (remote && std::find(silent.begin(), silent.end(), Impl::serverOf(name)) != silent.end())
            Deadline::cutOff(attachment);
        Deadline deadline(attachment, impl_->limitFor(name));
        statements();
        impl_->dropKeptOn(attachment, !deadline.expired());
        detachQuietly(attachment, impl_->limitFor(name));
        if (deadline.expired())
            silent.push_back(Impl::serverOf(name));
    };
    // Parked attachments are let go even when the connection itself is closed.
    for (auto& p : impl_->parked)
        letGo(p.databaseName, p.attachment, [&] { p.cache.freeAll(); });
    impl_->parked.clear();
    impl_->lost = false;
    if (!connected()) {
        return;
    }
    letGo(impl_->databaseName, impl_->attachment, [&] {
        impl_->release();
        impl_->cache.freeAll();
    });
}

void Connection::executeScript(std::string_view script) {
    impl_->ensureAttached();
    if (!connected()) {
        throw DatabaseError("A conexão não está aberta");
    }
    try {
        impl_->bounded([&] { runScript(impl_->attachment, script); });
    } catch (const DatabaseError& e) {
        // A script counts as writing, so a loss is reported and the script is not run again;
        // statements already committed stay.
        throw impl_->failed(e, true);
    }
}

// ---- Creating databases ----------------------------------------------------------------------

void createDatabase(const std::string& path, const std::string& user, const std::string& password,
                    std::string_view ddlScript) {
    // Stands outside the try: if the file exists already, creation fails and dropQuietly must not
    // touch that file.
    IAttachment* attachment = createDatabaseFile(path, user, password);
    try {
        runScript(attachment, ddlScript);
    } catch (...) {
        dropQuietly(attachment);
        throw;
    }
    // Zero sets no limit, so the detach may take as long as it needs.
    detachQuietly(attachment, std::chrono::milliseconds(0));
}

}  // namespace pravec::data
