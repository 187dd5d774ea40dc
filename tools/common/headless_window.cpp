/*
 * Ties the main window's lifetime to an error handler on the application that counts what it
 * handles, and turns a failed opening into a printed reason and false.
 */
#include "tools/common/headless_window.h"

#include <iostream>

#include "tools/common/console.h"

namespace pravec::tools {
namespace {

// The application with its dialogs, before the window that may show one is made.
toolkit::Application& withDialogs(toolkit::Application& app,
                                  std::shared_ptr<toolkit::Dialogs> dialogs) {
    app.setDialogs(std::move(dialogs));
    return app;
}

}  // namespace

// Members are built in the header's order, so app and dialogs already exist when this initialiser
// runs.
HeadlessWindow::HeadlessWindow() : window(withDialogs(app, dialogs)) {
    app.setErrorHandler(
        [this](const std::exception& e) {
            ++errorsHandled;
            window.HandleError(e);
        },
        &window);
}

HeadlessWindow::~HeadlessWindow() {
    // The handler captures this, so it goes before the members are destroyed.
    app.removeErrorHandler(&window);
}

bool HeadlessWindow::open(const char* program, const std::string& databaseName,
                          const std::string& userName, std::string& password) {
    try {
        window.open("Pravec", databaseName, userName, password);
    } catch (const std::exception& e) {
        forget(password);
        std::cerr << program << ": " << e.what() << '\n';
        return false;
    }
    forget(password);
    return true;
}

}  // namespace pravec::tools
