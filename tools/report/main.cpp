// pravec-report: the report of changed prices without a display. Opens the main window on an
// installation as pravec-sheet does, chooses the store (--store, else VORTA), and writes every
// change of a product's prices from --de to --ate (days, both included) to --arquivo: an .xlsx
// workbook, or a .csv text (history/price_report.h). Prints {"file", "rows"} as JSON.
//
// The password is asked on the terminal without echo, or read from the first line of standard
// input with --password-stdin; it is never an argument.
//
// Exit status: 0 when the report was written; 1 when the installation could not be opened or the
// report could not be read or written (the reason on standard error); 2 for refused arguments.
//
// --help and the manual page: tools/report/help_page.cpp.

#include <array>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/stores.h"
#include "history/price_report.h"
#include "platform/clock.h"
#include "toolkit/user_input.h"
#include "tools/common/console.h"
#include "tools/common/headless_window.h"
#include "tools/common/help_pages.h"
#include "workbook/table_file.h"

namespace {

using namespace pravec;

const char* const kProgram = "pravec-report";

struct Options {
    std::optional<std::string> folder, database, user, store, first, last, file;
    bool passwordStdin = false;
    bool help = false, version = false;
};

int usage(const std::string& problem) {
    std::cerr << kProgram << ": " << problem << '\n' << tools::usageText(tools::ReportHelp());
    return 2;
}

std::string parse(const std::vector<std::string>& arguments, Options& o) {
    const std::array<std::pair<const char*, std::optional<std::string> Options::*>, 7> valued{{
        {"--folder", &Options::folder},
        {"--database", &Options::database},
        {"--user", &Options::user},
        {"--store", &Options::store},
        {"--de", &Options::first},
        {"--ate", &Options::last},
        {"--arquivo", &Options::file},
    }};
    const std::array<std::pair<const char*, bool Options::*>, 3> switches{{
        {"--password-stdin", &Options::passwordStdin},
        {"--help", &Options::help},
        {"--version", &Options::version},
    }};
    if (std::string why = tools::readArguments(arguments, o, switches, valued); !why.empty())
        return why;
    if (o.help || o.version)
        return {};
    if (std::string why = tools::installationRefusal(o.folder, o.database, o.user); !why.empty())
        return why;
    if (o.store && !data::findStore(*o.store))
        return "loja desconhecida " + *o.store;
    for (const auto& [given, name] : {std::pair{&o.first, "--de"}, std::pair{&o.last, "--ate"}}) {
        if (!*given)
            return std::string("falta ") + name;
        if (!platform::parseDate(**given))
            return std::string(name) + " precisa de uma data DD/MM/AAAA";
    }
    if (*platform::parseDate(*o.last) < *platform::parseDate(*o.first))
        return "--ate é antes de --de";
    if (!o.file)
        return "falta --arquivo";
    const std::string ext = std::filesystem::path(*o.file).extension().string();
    if (!workbook::IsCsvPath(*o.file) && ext != ".xlsx")
        return "--arquivo precisa de um nome .xlsx ou .csv";
    return {};
}

int run(const Options& options) {
    const std::optional<std::string> database =
        tools::databaseToOpen(kProgram, options.folder, options.database);
    if (!database)
        return 1;
    std::optional<std::string> password = tools::readPassword(kProgram, options.passwordStdin);
    if (!password)
        return 1;
    tools::HeadlessWindow headless;
    if (!headless.open(kProgram, *database, *options.user, *password))
        return 1;
    mainwindow::TFormPrincipal& window = headless.window;
    toolkit::UserInput input(window.form());
    if (options.store)
        input.choose(window.sheet().eLojas(), *options.store);
    const std::string store = window.sheet().eLojas().text();
    if (store != options.store.value_or(std::string(data::kHeadStore)))
        return 1;  // the switch's error was shown
    const std::filesystem::path file = std::filesystem::absolute(*options.file);
    try {
        const auto lines =
            history::PriceChangesIn(window.database(), *platform::parseDate(*options.first),
                                    *platform::parseDate(*options.last));
        history::SavePriceChangeReport(lines, store, file);
        std::cout << "{\"file\": " << tools::jsonString(file.string())
                  << ", \"rows\": " << lines.size() << "}\n";
    } catch (const std::exception& e) {
        std::cerr << kProgram << ": " << e.what() << '\n';
        return 1;
    }
    toolkit::UserInput(window.form()).closeForm();
    return headless.errorsHandled == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    tools::endOnSignals(kProgram);
    Options options;
    if (const std::string why = parse(std::vector<std::string>(argv + 1, argv + argc), options);
        !why.empty())
        return usage(why);
    if (options.help) {
        std::cout << tools::helpText(tools::ReportHelp());
        return 0;
    }
    if (options.version) {
        std::cout << tools::versionText(kProgram);
        return 0;
    }
    return run(options);
}
