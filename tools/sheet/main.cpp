// pravec-sheet: the calculation sheet without a display. Opens the main window on an installation,
// chooses a store and loads a product exactly as a clerk does (the store chosen in eLojas, the
// code typed into eCodigo, Enter), and prints the sheet as one JSON object on standard output.
// Message boxes are printed to standard error and answered with their default button.
//
// The password is asked on the terminal without echo, or read from the first line of standard
// input with --password-stdin; it is never an argument.
//
// Exit status: 0 when the sheet was printed (and the product loaded, when a code was given), 1
// when the installation could not be opened or the product did not load (a code that is not
// found, no store, a database error), 2 for wrong arguments.

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "data/database.h"
#include "mainwindow/form_principal.h"
#include "platform/paths.h"
#include "toolkit/scripted_dialogs.h"
#include "toolkit/user_input.h"
#include "tools/sheet/sheet_report.h"

namespace {

using namespace pravec;

const char* const kUsage =
    "usage: pravec-sheet (--folder DIR | --database STR) --user NAME [--password-stdin]\n"
    "                    [--store CODE] [--code N]\n"
    "  --folder DIR      an installation: DIR holds dbconfig.ini, whose VORTA entry is opened\n"
    "  --database STR    a connection string (a file path, or host:path)\n"
    "  --user NAME       the user name of the connection\n"
    "  --password-stdin  read the password from the first line of standard input instead of\n"
    "                    asking for it on the terminal\n"
    "  --store CODE      choose this store in the store chooser (VORTA, KARVEL, LUNDRÁ, ...)\n"
    "  --code N          type this product code and press Enter\n";

struct Options {
    std::optional<std::string> folder, database, user, store, code;
    bool passwordStdin = false;
};

int usage(const std::string& problem) {
    if (!problem.empty())
        std::cerr << "pravec-sheet: " << problem << '\n';
    std::cerr << kUsage;
    return 2;
}

// Reads the password; nullopt when there is none to read.
std::optional<std::string> readPassword(bool fromStdin) {
    std::string password;
    if (fromStdin) {
        if (!std::getline(std::cin, password))
            return std::nullopt;
    } else {
        std::FILE* tty = std::fopen("/dev/tty", "r+");
        if (tty == nullptr)
            return std::nullopt;
        const int fd = fileno(tty);
        termios saved{};
        const bool terminal = tcgetattr(fd, &saved) == 0;
        if (terminal) {
            termios quiet = saved;
            quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            tcsetattr(fd, TCSAFLUSH, &quiet);
        }
        std::fputs("Senha: ", tty);
        std::fflush(tty);
        int c;
        while ((c = std::fgetc(tty)) != EOF && c != '\n')
            password.push_back(static_cast<char>(c));
        if (terminal)
            tcsetattr(fd, TCSAFLUSH, &saved);
        std::fputs("\n", tty);
        std::fclose(tty);
    }
    if (!password.empty() && password.back() == '\r')
        password.pop_back();
    return password;
}

// Overwrites the password's characters before the text goes.
void forget(std::string& secret) {
    std::fill(secret.begin(), secret.end(), '\0');
    secret.clear();
}

int run(const Options& options) {
    std::string databaseName;
    if (options.folder) {
        const std::filesystem::path folder = *options.folder;
        const auto ini = folder / "dbconfig.ini";
        if (!std::filesystem::exists(ini)) {
            std::cerr << "pravec-sheet: " << ini.string() << " does not exist\n";
            return 1;
        }
        platform::redirectFolders(folder);
        data::Database config;
        config.ReadDatabaseConfig(ini);
        databaseName = config.StorePath(data::kHeadStore);
    } else {
        databaseName = *options.database;
    }

    std::optional<std::string> password = readPassword(options.passwordStdin);
    if (!password) {
        std::cerr << "pravec-sheet: no password (no terminal to ask on; use --password-stdin)\n";
        return 1;
    }

    toolkit::Application app;
    auto dialogs = std::make_shared<toolkit::ConsoleDialogs>();
    app.setDialogs(dialogs);
    mainwindow::TFormPrincipal window(app);
    try {
        window.open("Pravec", databaseName, *options.user, *password);
    } catch (const std::exception& e) {
        forget(*password);
        std::cerr << "pravec-sheet: " << e.what() << '\n';
        return 1;
    }
    forget(*password);

    toolkit::UserInput input(window.form());
    if (options.store)
        input.choose(window.sheet().eLojas(), *options.store);
    if (options.code) {
        input.typeInto(window.sheet().eCodigo(), *options.code);
        input.pressEnter();
    }

    std::cout << tools::SheetReport(window, dialogs->messages()) << std::flush;
    const bool loaded = window.state().ProductLoaded;
    input.closeForm();
    return options.code && !loaded ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto value = [&](std::optional<std::string>& into) {
            if (i + 1 >= argc)
                return false;
            into = argv[++i];
            return true;
        };
        bool ok = true;
        if (arg == "--folder") {
            ok = value(options.folder);
        } else if (arg == "--database") {
            ok = value(options.database);
        } else if (arg == "--user") {
            ok = value(options.user);
        } else if (arg == "--store") {
            ok = value(options.store);
        } else if (arg == "--code") {
            ok = value(options.code);
        } else if (arg == "--password-stdin") {
            options.passwordStdin = true;
        } else if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        } else {
            return usage("unknown argument " + std::string(arg));
        }
        if (!ok)
            return usage(std::string(arg) + " needs a value");
    }
    if (options.folder.has_value() == options.database.has_value())
        return usage("give either --folder or --database");
    if (!options.user)
        return usage("--user is required");
    if (options.store) {
        const auto& codes = pravec::data::kStores;
        if (std::none_of(codes.begin(), codes.end(),
                         [&](const auto& s) { return s.code == *options.store; })) {
            return usage("unknown store " + *options.store);
        }
    }
    if (options.code && (options.code->empty() ||
                         options.code->find_first_not_of("0123456789") != std::string::npos)) {
        return usage("--code takes the digits of a product code");
    }
    return run(options);
}
