/*
 * Lets one connection move between databases without attaching anew each time. park files the open
 * attachment with its name, parameters, statement cache and read-only transactions; takeUpParked
 * finds that entry again at connect and restores them. keptReads ties a set-aside transaction to
 * its attachment by pointer, so its entries must be taken up or dropped before that attachment is
 * detached.
 */
#include <algorithm>
#include <utility>

#include "data/attachment.h"
#include "data/connection_state.h"
#include "data/watchdog.h"

namespace pravec::data {

using Firebird::IAttachment;

// False means nothing usable was found and connect attaches anew; a silent server raises instead,
// which spares a second wait. The parameters must match exactly and in the same order.
bool Connection::Impl::takeUpParked() {
    const auto found = std::find_if(parked.begin(), parked.end(), [this](const Parked& p) {
        return p.databaseName == databaseName && p.params == params;
    });
    if (found == parked.end())
        return false;
    Parked waiting = std::move(*found);
    parked.erase(found);
    // An attachment of the embedded engine has no network to lose: it is taken up unchecked (a
    // database shut down meanwhile fails its first call as a lost attachment does). A server's is
    // checked with one round trip, within the timeout.
    Deadline deadline(waiting.attachment, limitFor(waiting.databaseName));
    const bool answers = !remote(waiting.databaseName) || alive(waiting.attachment);
    // Read after the ping: it separates a lost attachment, which is replaced, from a server that
    // ran out of time. An answer that came too late is refused as well.
    const bool silent = deadline.expired();
    if (answers && !silent) {
        // Set before takeUpReads, which looks for the reads kept on this attachment.
        attachment = waiting.attachment;
        cache = std::move(waiting.cache);
        takeUpReads();
        return true;
    }
    waiting.cache.freeAll();
    dropKeptOn(waiting.attachment, false);
    detachQuietly(waiting.attachment, limitFor(waiting.databaseName));
    if (silent) {
        cutOffServer(serverOf(databaseName));
        throw noAnswer();
    }
    return false;
}

void Connection::park() {
    if (!connected()) {
        return;
    }
    {
        Deadline deadline(impl_->attachment, impl_->limitFor(impl_->databaseName));
        // Must come before release, which would roll back the read-only transactions still held by
        // their objects.
        impl_->keepReads();
        impl_->release();
        if (deadline.expired()) {
            // The server did not answer: nothing to wait for there.
            impl_->abandon();
            // abandon asks for a new attachment at the next use, but a parked connection is to
            // stay closed.
            impl_->lost = false;
            impl_->cutOffServer(Impl::serverOf(impl_->databaseName));
            return;
        }
    }
    auto& parked = impl_->parked;
    if (parked.size() >= Impl::kParkedAttachments) {
        Deadline deadline(parked.front().attachment, impl_->limitFor(parked.front().databaseName));
        parked.front().cache.freeAll();
        impl_->dropKeptOn(parked.front().attachment, true);
        detachQuietly(parked.front().attachment, impl_->limitFor(parked.front().databaseName));
        parked.erase(parked.begin());
    }
    parked.push_back(
        {impl_->databaseName, impl_->params, impl_->attachment, std::exchange(impl_->cache, {})});
    impl_->attachment = nullptr;
}

void Connection::Impl::cutOffServer(const std::string& server) {
    if (!remote(databaseName))
        return;
    for (auto entry = parked.begin(); entry != parked.end();) {
        if (remote(entry->databaseName) && serverOf(entry->databaseName) == server) {
            Deadline::cutOff(entry->attachment);
            entry->cache.freeAll();
            dropKeptOn(entry->attachment, false);
            detachQuietly(entry->attachment, limitFor(entry->databaseName));
            entry = parked.erase(entry);
        } else {
            ++entry;
        }
    }
}

void Connection::Impl::keepReads() {
    for (Transaction::Impl* t : transactions) {
        if (t->handle == nullptr || t->shared || t->access != TransactionAccess::ReadOnly)
            continue;
        t->closeCursors();
        keptReads.push_back({attachment, t, t->handle});
        // Without its handle the object counts as inactive and may start another transaction
        // elsewhere.
        t->handle = nullptr;
    }
}

void Connection::Impl::takeUpReads() {
    std::erase_if(keptReads, [&](const KeptRead& kept) {
        if (kept.attachment != attachment)
            return false;
        if (kept.owner->handle == nullptr) {
            kept.owner->handle = kept.handle;
            // The object may have run a transaction of the other kind meanwhile, so the access is
            // set back too.
            kept.owner->access = TransactionAccess::ReadOnly;
        } else {
            endQuietly(kept.handle, true);
        }
        return true;
    });
}

// With rollback false the handles are merely released, for an attachment that no longer answers.
void Connection::Impl::dropKeptOn(IAttachment* a, bool rollback) {
    std::erase_if(keptReads, [&](const KeptRead& kept) {
        if (kept.attachment != a)
            return false;
        endQuietly(kept.handle, rollback);
        return true;
    });
    dropPreviewOn(a, rollback);
}

}  // namespace pravec::data
