#pragma once
// The error of the database layer. Its message is the Firebird client's own text for the failure
// (the status vector as the client formats it), sometimes preceded by a line of this layer that
// names what was being done. It never carries a password.

#include <string>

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
    };

    explicit DatabaseError(const std::string& message, Kind kind = Kind::Other)
        : pravec::Error(message), kind_(kind) {}

    Kind kind() const { return kind_; }

  private:
    Kind kind_;
};

}  // namespace pravec::data
