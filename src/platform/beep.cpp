#include "platform/beep.h"

#include <cstdio>
#include <mutex>

namespace pravec::platform {
namespace {

std::mutex handlerMutex;
std::function<void()> handler;

void terminalBell() {
    std::fputs("\a", stderr);
    std::fflush(stderr);
}

}  // namespace

void beep() {
    std::function<void()> current;
    {
        const std::lock_guard lock(handlerMutex);
        current = handler;
    }
    // Called outside the lock, so that a handler may itself replace the handler.
    if (current) {
        current();
    } else {
        terminalBell();
    }
}

void setBeepHandler(std::function<void()> replacement) {
    const std::lock_guard lock(handlerMutex);
    handler = std::move(replacement);
}

}  // namespace pravec::platform
