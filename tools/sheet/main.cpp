// pravec-sheet: the main window without a display. Opens the window on an installation, runs the
// session's steps in order as a clerk would (choose a store, type a code and press Enter, type
// into fields, click, press keys, answer dialogs; see tools/sheet/session.h), and prints the
// window as one JSON object on standard output (tools/sheet/sheet_report.h), also when a step
// ended in an error. Dialogs are printed to standard error with the answer they got.
//
// The password is asked on the terminal without echo, or read from the first line of standard
// input with --password-stdin; it is never an argument.
//
// Exit status: 0 when the steps ran and no error was shown; 1 when the installation could not be
// opened, an error was shown (an error box such as "Código não encontrado", or an error the
// window's handler reported, such as an unreachable support database) or a step could not be
// done; 2 for refused arguments, each with its reason. SIGINT and SIGTERM end the program at
// once (status 128 + the signal), giving the terminal its echo back at the password prompt.
//
// --help and the manual page: tools/sheet/help_page.cpp.

#include <algorithm>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "history/price_history.h"
#include "mainwindow/form_principal.h"
#include "toolkit/scripted_dialogs.h"
#include "tools/common/console.h"
#include "tools/common/headless_window.h"
#include "tools/common/help_pages.h"
#include "tools/sheet/session.h"
#include "tools/sheet/sheet_report.h"

namespace {

using namespace pravec;

const char* const kProgram = "pravec-sheet";

int usage(const std::string& problem) {
    std::cerr << "pravec-sheet: " << problem << '\n' << tools::usageText(tools::SheetHelp());
    return 2;
}

// The history of the product on the sheet at the chosen store; none without a product.
std::vector<history::Calculation> HistoryOnSheet(mainwindow::TFormPrincipal& window) {
    if (!window.state().ProductOnSheet)
        return {};
    return history::ReadPriceHistory(window.database(), window.sheet().productCode());
}

int run(const tools::SheetOptions& options) {
    const std::optional<std::string> database =
        tools::databaseToOpen(kProgram, options.folder, options.database);
    if (!database)
        return 1;
    const std::string& databaseName = *database;

    std::optional<std::string> password = tools::readPassword(kProgram, options.passwordStdin);
    if (!password)
        return 1;

    tools::HeadlessWindow headless;
    mainwindow::TFormPrincipal& window = headless.window;
    toolkit::ConsoleDialogs& dialogs = *headless.dialogs;
    tools::Session session(window, dialogs);
    if (const std::string why = session.check(options.steps); !why.empty()) {
        tools::forget(*password);
        return usage(why);
    }
    if (!headless.open("pravec-sheet", databaseName, *options.user, *password))
        return 1;

    const bool done = session.run(options.steps, std::cerr);
    // What is asked after the steps; a part that fails is null and named on standard error.
    std::vector<tools::ReportMember> extra;
    bool extraFailed = false;
    const auto add = [&](const char* name, const std::function<std::string()>& json) {
        try {
            extra.push_back({name, json()});
        } catch (const std::exception& e) {
            std::cerr << kProgram << ": " << e.what() << '\n';
            extra.push_back({name, "null"});
            extraFailed = true;
        }
    };
    if (options.history)
        add("history", [&] { return tools::HistoryJson(HistoryOnSheet(window)); });
    if (options.stores)
        add("stores", [&] {
            std::vector<history::StoreFigures> stores;
            headless.app.dispatch([&] { stores = window.storeComparison().CompararLojas(); });
            return tools::StoresJson(stores);
        });
    std::cout << tools::SheetReport(window, dialogs.messages(), extra) << std::flush;
    const auto& shown = dialogs.shown();
    const bool errorBox = std::any_of(shown.begin(), shown.end(), [](const auto& d) {
        return d.kind == toolkit::DialogKind::Message && d.type == toolkit::MessageType::Error;
    });
    toolkit::UserInput(window.form()).closeForm();
    return done && !errorBox && !extraFailed && headless.errorsHandled == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    tools::endOnSignals(kProgram);
    const tools::ParsedArguments parsed =
        tools::parseArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.refusal.empty())
        return usage(parsed.refusal);
    if (parsed.options.help) {
        std::cout << tools::helpText(tools::SheetHelp());
        return 0;
    }
    if (parsed.options.version) {
        std::cout << tools::versionText(kProgram);
        return 0;
    }
    return run(parsed.options);
}
