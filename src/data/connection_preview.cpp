/*
 * Runs a simulation on one read-write transaction that is never committed here and ends in a
 * rollback. Beginning it needs an open connection whose transactions are all idle; ending it first
 * rolls back the transactions that share its handle, then the handle itself. If its attachment is
 * dropped in between, the handle goes but the simulation stays on until it is ended.
 */
#include "data/attachment.h"
#include "data/connection_state.h"
#include "data/firebird_client.h"

namespace pravec::data {

using Firebird::IAttachment;
using Firebird::ITransaction;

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
    // The handle is copied out and the state cleared before the rollback, so a rollback that fails
    // still leaves the simulation ended.
    ITransaction* handle = preview.handle;
    preview = {};
    if (handle == nullptr)
        return;
    fb::Status status;
    try {
        impl_->bounded([&] { fb::translated("", [&] { handle->rollback(&status); }); });
    } catch (const DatabaseError& e) {
        // A successful rollback consumes the handle; after a failed one the reference is still
        // held.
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

void Connection::Impl::dropPreviewOn(IAttachment* a, bool rollback) {
    if (preview.handle == nullptr || preview.attachment != a)
        return;
    endQuietly(preview.handle, rollback);
    preview.handle = nullptr;
    preview.attachment = nullptr;
}

}  // namespace pravec::data
