#pragma once
// The main window of a command-line program: the application with console dialogs, the window,
// and an error handler that counts every error the window's handler reports, so that the
// program's exit status can say whether an error was shown.

#include <cstddef>
#include <memory>
#include <string>

#include "mainwindow/form_principal.h"
#include "toolkit/application.h"
#include "toolkit/scripted_dialogs.h"

namespace pravec::tools {

class HeadlessWindow {
  public:
    HeadlessWindow();
    ~HeadlessWindow();
    HeadlessWindow(const HeadlessWindow&) = delete;
    HeadlessWindow& operator=(const HeadlessWindow&) = delete;

    // Opens the window as the host's call does, then forgets the password. False, with the
    // reason on standard error after `program`'s name, when it could not be opened.
    bool open(const char* program, const std::string& databaseName, const std::string& userName,
              std::string& password);

    toolkit::Application app;
    std::shared_ptr<toolkit::ConsoleDialogs> dialogs = std::make_shared<toolkit::ConsoleDialogs>();
    mainwindow::TFormPrincipal window;
    std::size_t errorsHandled = 0;
};

}  // namespace pravec::tools
