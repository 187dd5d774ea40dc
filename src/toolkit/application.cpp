/*
 * Runs events and routes whatever they throw to one place. dispatch() marks the event's form, runs
 * the event and passes a failure to handleError(), which uses the installed handler or else the
 * current dialogs. Both are noexcept, so a thrown error stops here.
 */
#include "toolkit/application.h"

#include <cstdio>
#include <stdexcept>

#include "toolkit/scripted_dialogs.h"

namespace pravec::toolkit {

Application::Application() : dialogs_(std::make_shared<ScriptedDialogs>()) {}

Application::~Application() = default;

void Application::dispatch(const std::function<void()>& event, const Form* form) noexcept {
    const Form* outer = eventForm_;
    if (form != nullptr)
        eventForm_ = form;
    try {
        event();
    } catch (const std::exception& e) {
        handleError(e);
    } catch (...) {
        handleError(std::runtime_error("Erro desconhecido"));
    }
    // Put back only after the catch blocks, so that eventForm() still gives the failing event's
    // form while the handler runs.
    eventForm_ = outer;
}

void Application::handleError(const std::exception& error) noexcept {
    try {
        if (errorHandler_) {
            errorHandler_(error);
        } else {
            dialogs_->error(error.what());
        }
    } catch (const std::exception& inner) {
        // The handler itself failed: there is nobody left to tell but the terminal.
        std::fprintf(stderr, "%s\n%s\n", error.what(), inner.what());
    } catch (...) {
        std::fprintf(stderr, "%s\n", error.what());
    }
}

void Application::setDialogs(std::shared_ptr<Dialogs> dialogs) {
    // A null pointer is ignored, because dialogs() dereferences dialogs_ unchecked.
    if (dialogs)
        dialogs_ = std::move(dialogs);
}

void Application::setCursor(Cursor c) {
    cursor_ = c;
    if (cursorHook_)
        cursorHook_(c);
}

}  // namespace pravec::toolkit
