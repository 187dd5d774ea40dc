#pragma once
// The Firebird client library as this layer uses it: the master interface, status objects and the
// translation of the client's errors into DatabaseError. Internal to src/data.

#include <firebird/Interface.h>

#include <string>
#include <string_view>

#include "data/database_error.h"

namespace pravec::data::fb {

// The client's master interface. The first call prepares the lock folder (see connection.h).
Firebird::IMaster* master();
Firebird::IUtil* util();

// A status object of the client that raises Firebird::FbException on every failing call (the
// exception holds a copy of the status). A statement makes several of these: each thread keeps
// the ones it let go, cleared, for the next, so that a call costs no new status of the client.
class Status {
  public:
    Status() : status_(take()), wrapper_(status_) {}
    ~Status() { give(status_); }
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;

    Firebird::ThrowStatusWrapper* operator&() { return &wrapper_; }

  private:
    static Firebird::IStatus* take();
    static void give(Firebird::IStatus* status);

    Firebird::IStatus* status_;
    Firebird::ThrowStatusWrapper wrapper_;
};

// The client's text for a failed status, lines separated by "\n".
std::string message(const Firebird::FbException& e);
// Whether the status says that the attachment no longer reaches its database (a broken or reset
// network connection, a server that shut down).
bool connectionLost(const Firebird::FbException& e);
// Whether the status says that a row to write is held by another transaction (a lock conflict,
// the lock timeout, an update conflict, a deadlock).
bool lockConflict(const Firebird::FbException& e);
// The failure in the program's words: one sentence per kind of failure a clerk may meet (the
// server, the login, rights, locks, values the database refuses), the error's number otherwise.
std::string portuguese(const Firebird::FbException& e);

// Runs `f`; a failure of the client leaves as DatabaseError with the Portuguese message, preceded
// by `context` and a line break when `context` is not empty, the client's own text as its detail,
// of the kind ConnectionLost or LockConflict when the status says so.
template <class F>
auto translated(std::string_view context, F&& f) -> decltype(f()) {
    try {
        return f();
    } catch (const Firebird::FbException& e) {
        std::string text = portuguese(e);
        if (!context.empty()) {
            text = std::string(context) + "\n" + text;
        }
        const auto kind = connectionLost(e) ? DatabaseError::Kind::ConnectionLost
                          : lockConflict(e) ? DatabaseError::Kind::LockConflict
                                            : DatabaseError::Kind::Other;
        throw DatabaseError(text, kind, message(e));
    }
}

}  // namespace pravec::data::fb
