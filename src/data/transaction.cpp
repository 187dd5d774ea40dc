/*
 * Runs a transaction from start to commit or rollback on its connection's attachment. While a
 * preview is on, a start on the previewed attachment borrows the preview's handle instead of
 * opening a transaction, and commit and rollback then let go of that handle without ending it. The
 * cursors of the transaction's queries are closed before it ends. A transaction still active when
 * it is destroyed is rolled back.
 */
#include "data/attachment.h"
#include "data/connection_state.h"
#include "data/faults.h"
#include "data/firebird_client.h"
#include "data/watchdog.h"

namespace pravec::data {

Transaction::Transaction(Connection& connection)
    : impl_(std::make_unique<Impl>(connection.impl_.get())) {
    impl_->connection->transactions.push_back(impl_.get());
}

Transaction::~Transaction() {
    if (impl_->connection == nullptr) {
        return;
    }
    impl_->rollbackQuietly();
    // Kept reads that this transaction owns end with it; those of other owners stay.
    std::erase_if(impl_->connection->keptReads, [&](const Connection::Impl::KeptRead& kept) {
        if (kept.owner != impl_.get())
            return false;
        endQuietly(kept.handle, true);
        return true;
    });
    // A query may outlive the transaction, so its pointer to it is cleared rather than left
    // dangling.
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
        // The handle belongs to the attachment it was started on, so a reconnection since then
        // rules it out, as a failed write does.
        if (preview.handle != nullptr && preview.attachment == c->attachment && !preview.spoiled) {
            impl_->handle = preview.handle;
            impl_->shared = true;
            impl_->access = access;
            return;
        }
        // A fresh transaction on the same database would run outside the preview and could save
        // for real, so it is refused. On another database a read-only start falls through to a
        // transaction of its own.
        if (c->databaseName == preview.databaseName) {
            throw DatabaseError(preview.spoiled
                                    ? "A simulação foi interrompida por um erro; nada foi gravado."
                                    : "A simulação foi interrompida: a conexão com o banco de "
                                      "dados foi perdida; nada foi gravado.");
        }
        if (!readOnly)
            throw DatabaseError("Uma simulação não grava em outro banco de dados.");
    }
    // The counters move only after the start has succeeded, so a retry counts as one start.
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
        // Only a lost connection earns another attempt, and just one: a second failure goes to the
        // caller.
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
            // Cleared before the answer point, so a failure raised there finds the transaction no
            // longer active.
            impl_->handle = nullptr;
            ++c->counts.commits;
            faults::at(faults::Point::CommitAnswer);
        });
    } catch (const DatabaseError& e) {
        // A commit refused on a live attachment keeps its handle, so the transaction stays active
        // and can still be rolled back.
        if (!attachmentGone(e))
            throw;
        c->failed(e, true);
        // With the attachment gone the commit may or may not have taken effect, hence a kind of
        // its own: the caller must not simply repeat the writes.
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
        // Passing false keeps a rollback that the caller asked for from spoiling the preview.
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
            // A successful rollback releases the interface itself; after a failed one it is still
            // owned here.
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

// Does nothing without an active transaction. `failed` matters only for a shared read-write one.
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

}  // namespace pravec::data
