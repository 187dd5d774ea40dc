#pragma once
// The error of the database layer. Its message is in the program's words (Portuguese), for the
// clerk: what failed, sometimes preceded by a line of this layer that names what was being done.
// The Firebird client's own text for a failure of the client (the status vector as the client
// formats it, in English) is its detail, for the error log. Neither ever carries a password.

#include <string>
#include <utility>

#include "platform/error.h"

namespace pravec::data {

class DatabaseError : public pravec::Error {
  public:
    // What went wrong, where the caller may act on it.
    enum class Kind {
        Other,
        // The attachment stopped working: the server went away or was restarted, the network
        // broke. A new attachment to the same database may work.
        ConnectionLost,
        // The server did not answer within the connection's timeout: the attachment was given up.
        NoAnswer,
        // The attachment went (lost, or the server fell silent) while a commit was under way: its
        // writes may be in the database or not, only a read tells.
        CommitUnconfirmed,
        // Another transaction holds a row that this one was to write (held past the lock timeout,
        // or changed and committed while this one waited): nothing of this write took place.
        LockConflict,
    };

    explicit DatabaseError(const std::string& message, Kind kind = Kind::Other,
                           std::string detail = {})
        : pravec::Error(message), kind_(kind), detail_(std::move(detail)) {}

    Kind kind() const { return kind_; }
    // The client's text of the failure; empty for an error of this layer's own.
    const std::string& detail() const { return detail_; }

  private:
    Kind kind_;
    std::string detail_;
};

}  // namespace pravec::data
