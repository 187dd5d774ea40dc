#pragma once
// The application object: the one error handler, the dialogs, the mouse cursor and the hook
// that lets pending window messages run. Every event that comes from outside the program (the
// renderer, a test, a command-line driver) runs through dispatch(), which hands any error to the
// handler, abandons the event and leaves the forms usable. While an event runs, the application
// knows the form it belongs to, so that the handler tells the window where the error happened
// (the modal form's own event inside the event that showed it): one pointer kept and put back
// per event.

#include <exception>
#include <functional>
#include <memory>

#include "toolkit/dialogs.h"

namespace pravec::toolkit {

enum class Cursor { Default, Busy };

class Application {
  public:
    using ErrorHandler = std::function<void(const std::exception&)>;

    // Starts with scripted dialogs; the renderer or a tool installs its own.
    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Installs the one error handler; `owner` is who installed it (a window), so that it can take
    // its handler away again when it goes, and only its own.
    void setErrorHandler(ErrorHandler handler, const void* owner = nullptr) {
        errorHandler_ = std::move(handler);
        errorHandlerOwner_ = owner;
    }
    void removeErrorHandler(const void* owner) {
        if (owner == errorHandlerOwner_) {
            errorHandler_ = nullptr;
            errorHandlerOwner_ = nullptr;
        }
    }
    bool hasErrorHandler() const { return static_cast<bool>(errorHandler_); }

    // Runs an outside event of `form` (null: of no form of its own, as a tool's call, which
    // belongs to the event it runs in, if any). An exception goes to the error handler (without
    // one, to an error message box); it never leaves dispatch().
    void dispatch(const std::function<void()>& event, const Form* form = nullptr) noexcept;
    // Hands an error caught elsewhere to the handler, as dispatch() does.
    void handleError(const std::exception& error) noexcept;
    // The form of the innermost event that is running; null outside the events of forms.
    const Form* eventForm() const { return eventForm_; }

    // "Let pending window messages run": the renderer paints here; tests and tools script it.
    void setProcessMessagesHook(std::function<void()> hook) { processMessages_ = std::move(hook); }
    void processMessages() {
        if (processMessages_)
            processMessages_();
    }

    Dialogs& dialogs() const { return *dialogs_; }
    const std::shared_ptr<Dialogs>& sharedDialogs() const { return dialogs_; }
    void setDialogs(std::shared_ptr<Dialogs> dialogs);

    Cursor cursor() const { return cursor_; }
    void setCursor(Cursor c);
    void setCursorHook(std::function<void(Cursor)> hook) { cursorHook_ = std::move(hook); }

  private:
    ErrorHandler errorHandler_;
    const void* errorHandlerOwner_ = nullptr;
    const Form* eventForm_ = nullptr;
    std::function<void()> processMessages_;
    std::shared_ptr<Dialogs> dialogs_;
    Cursor cursor_ = Cursor::Default;
    std::function<void(Cursor)> cursorHook_;
};

}  // namespace pravec::toolkit
