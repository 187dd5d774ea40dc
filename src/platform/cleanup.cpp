#include "platform/cleanup.h"

#include <utility>

namespace pravec::platform {

namespace {

std::function<void(const std::exception&)>& sink() {
    static std::function<void(const std::exception&)> log;
    return log;
}

}  // namespace

void setCleanUpLog(std::function<void(const std::exception&)> log) {
    sink() = std::move(log);
}

void logCleanUpFailure(const std::exception& error) noexcept {
    try {
        if (sink())
            sink()(error);
    } catch (...) {
        // A log that cannot be written is let go.
    }
}

}  // namespace pravec::platform
