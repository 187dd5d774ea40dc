// pravec-demo: creates a demo installation of the chain in a folder.
//
//     pravec-demo --folder DIR [--products N] [--sales N] [--large] [--seed S] [--user NAME]
//                 [--parallel N] [--server HOST/PORT:FOLDER [--password-stdin]]
//
//     --folder DIR    where the databases and dbconfig.ini go (made when missing; no file of the
//                     installation may exist there yet; the path must be in lower case)
//     --products N    normal products in the shared catalogue (default 300; 21 to 300000)
//     --sales N       sales lines of all the stores together (default 6000)
//     --large         100000 products and 1000000 sales lines (the benchmark installation)
//     --seed S        seed of the made-up data (default 1): the same seed, sizes and day give
//                     the same rows
//     --user NAME     the user who holds the four rights (default DEMO)
//     --parallel N    databases written at the same time, each by a process of its own
//                     (default: one per core)
//     --server HOST/PORT:FOLDER
//                     create the databases through the Firebird server at HOST/PORT, in FOLDER of
//                     the server's machine (it must exist and the server must be allowed to write
//                     there), as the server's user NAME; dbconfig.ini still goes into DIR
//     --password-stdin  the user's password on the server is the first line of standard input
//                     (else it is asked on the terminal); it is never an argument nor stored
//
// It creates, with the embedded Firebird engine, the thirteen store databases and the support
// database (DIR/dados/zeph.fdb is the head store VORTA, DIR/dados/zephsuporte.fdb the support
// database, DIR/lojas/<store>/dados/zeph.fdb the others) and DIR/dbconfig.ini naming them. Put
// dbconfig.ini next to the host's executable (or name DIR with zeph-host --config) and log in
// with the head store's path, the user NAME and any password: the embedded engine asks for none.
// The products to try first are listed at the end.
//
// --help and the manual page: tools/demo/help_page.cpp.

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "demo/demo_installation.h"
#include "tools/common/console.h"
#include "tools/common/help_pages.h"

namespace {

void usage() {
    std::fputs(pravec::tools::usageText(pravec::tools::DemoHelp()).c_str(), stderr);
}

bool parseNumber(std::string_view text, long long& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value >= 0;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace pravec::demo;
    std::string folder;
    DemoSize size = DemoSize::small();
    long long seed = 1;
    DemoOptions options;
    // This program has not touched the Firebird client yet and runs no other thread, so it may
    // write each database in a process of its own.
    options.workers = DemoOptions::Workers::Processes;
    bool passwordStdin = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--large") {
            size = DemoSize::large();
            continue;
        }
        if (arg == "--password-stdin") {
            passwordStdin = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            std::fputs(pravec::tools::helpText(pravec::tools::DemoHelp()).c_str(), stdout);
            return 0;
        }
        if (arg == "--version") {
            std::fputs(pravec::tools::versionText("pravec-demo").c_str(), stdout);
            return 0;
        }
        if (i + 1 == argc) {
            usage();
            return 2;
        }
        const std::string_view value = argv[++i];
        long long number = 0;
        const bool numeric = parseNumber(value, number);
        if (arg == "--folder") {
            folder = value;
        } else if (arg == "--server" && value.find(':') != std::string_view::npos) {
            const auto colon = value.find(':');
            options.server = value.substr(0, colon);
            options.serverFolder = value.substr(colon + 1);
        } else if (arg == "--user") {
            options.userName = value;
        } else if (arg == "--products" && numeric && number <= 1000000) {
            size.products = static_cast<int>(number);
        } else if (arg == "--sales" && numeric && number <= 100000000) {
            size.salesLines = static_cast<int>(number);
        } else if (arg == "--seed" && numeric && number <= 0xFFFFFFFFll) {
            seed = number;
        } else if (arg == "--parallel" && numeric && number <= 256) {
            options.parallel = static_cast<int>(number);
        } else {
            std::fprintf(stderr, "pravec-demo: opção inválida %s %s\n", argv[i - 1], argv[i]);
            usage();
            return 2;
        }
    }
    if (folder.empty() || (passwordStdin && options.server.empty())) {
        usage();
        return 2;
    }
    if (!options.server.empty()) {
        // The password is read before any worker starts: every one of them logs in with it.
        std::optional<std::string> password =
            pravec::tools::readPassword("pravec-demo", passwordStdin);
        if (!password) {
            return 2;
        }
        options.password = std::move(*password);
    }

    try {
        const auto start = std::chrono::steady_clock::now();
        const Installation installation =
            createInstallation(folder, size, static_cast<std::uint32_t>(seed), options);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        for (const DatabaseFile& d : installation.databases) {
            std::printf("%-9s %9zu linhas  %s\n", d.key.c_str(), d.rows, d.path.string().c_str());
        }
        // Tenths of a second with a decimal comma, as the program writes numbers.
        const long tenths = std::lround(seconds * 10);
        std::printf("%zu linhas em %ld,%ld s; %s indica os bancos de dados.\n", installation.rows(),
                    tenths / 10, tenths % 10, installation.dbconfig.string().c_str());
        pravec::tools::forget(options.password);
        std::printf("Entre como %s com %s. Produtos para experimentar:\n", options.userName.c_str(),
                    options.server.empty() ? "qualquer senha" : "a sua senha do servidor");
        for (const ShowcaseFamily& f : showcaseFamilies()) {
            std::printf("  %d  %.*s%s%.*s\n", f.code, static_cast<int>(f.shows.size()),
                        f.shows.data(), f.copies.empty() ? "" : "; cópias em ",
                        static_cast<int>(f.copies.size()), f.copies.data());
        }
        return 0;
    } catch (const std::exception& e) {
        pravec::tools::forget(options.password);
        std::fprintf(stderr, "pravec-demo: %s\n", e.what());
        return 1;
    }
}
