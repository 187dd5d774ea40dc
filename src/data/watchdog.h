#pragma once
// Bounds the waits for a Firebird server. Internal to src/data.
//
// A server that stops answering (a frozen process, a host gone from the network without a word)
// leaves a call of the client library waiting for its answer without end: TCP keeps the
// connection, and the client has no timeout of its own for an open attachment. A deadline armed
// around the calls on a remote attachment lets one helper thread, when the deadline passes,
// cancel the attachment's operation the hard way (the client's fb_cancel_abort closes its network
// connection): the waiting call returns with an error, and the attachment is to be given up.
// While a deadline is armed the watchdog holds a reference of the attachment, so a detach within
// the deadline never leaves it cancelling a freed object.
//
// Cost: per armed call, a lock of the watchdog's one mutex and a wake of its one condition variable
// (around a microsecond), nothing on the network; the thread starts with the first deadline and
// sleeps until a deadline or a new one.

#include <firebird/Interface.h>

#include <chrono>
#include <cstdint>

namespace pravec::data {

class Deadline {
  public:
    // Arms a deadline of `limit` for the calls on `attachment`; a null attachment or a zero limit
    // arms nothing.
    Deadline(Firebird::IAttachment* attachment, std::chrono::milliseconds limit);
    // Disarms.
    ~Deadline();
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

    // Disarms, and tells whether the deadline had passed and the attachment was cut off.
    bool expired();

    // Cuts an attachment off at once, as an expired deadline does (its calls fail from then on).
    static void cutOff(Firebird::IAttachment* attachment);

  private:
    std::uint64_t token_ = 0;
    bool expired_ = false;
};

}  // namespace pravec::data
