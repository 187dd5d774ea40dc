#pragma once
// A clean-up on the way out of a failure (a rollback, a file that keeps what was done, a window
// put back as it was): the error that is leaving is the one the clerk is told, so what the
// clean-up raises itself must not take its place. It goes to the error log instead, through the
// one sink of the process that the main window sets.

#include <exception>
#include <functional>

namespace pravec::platform {

// Where the failures of clean-ups go; none until set (they are then let go).
void setCleanUpLog(std::function<void(const std::exception&)> log);
void logCleanUpFailure(const std::exception& error) noexcept;

// Runs `cleanUp`; an error it raises is logged and goes no further.
template <class F>
void cleanUpAfterFailure(F&& cleanUp) noexcept {
    try {
        cleanUp();
    } catch (const std::exception& e) {
        logCleanUpFailure(e);
    } catch (...) {
        // Not the program's own: nothing to log.
    }
}

}  // namespace pravec::platform
