#pragma once
// What the benchmarks of the main window share: a demo installation made once in a temporary
// folder (the small one, or with --large the benchmark's hundred thousand products, whose
// databases are written by worker processes, one per core) and the main window open on its head
// store's database. With --folder DIR the installation in DIR is used when DIR has a dbconfig.ini
// (one made by pravec-demo, say); otherwise it is made there and kept for the next run. With
// --check every benchmark runs twice on the small installation, to check its floor (paired.h).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/connection.h"
#include "demo/demo_installation.h"
#include "mainwindow/form_principal.h"
#include "paired.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "toolkit/scripted_dialogs.h"
#include "toolkit/user_input.h"

namespace pravec::bench {

inline bool largeInstallation = false;
inline bool checkOnly = false;
inline std::filesystem::path keptFolder;

// The demo installation and the codes of its products, made on first use; removed at exit unless
// it is the folder of --folder.
class DemoFolder {
  public:
    // The small installation, the large one with --large, or one of `size`.
    explicit DemoFolder(const std::string& name, std::optional<demo::DemoSize> size = {})
        : folder_(!keptFolder.empty() ? keptFolder
                                      : std::filesystem::temp_directory_path() /
                                            ("pravec-" + name + "-" + std::to_string(getpid()))),
          keep_(!keptFolder.empty()) {
        const auto dbconfig = folder_ / "dbconfig.ini";
        if (keep_ && std::filesystem::exists(dbconfig)) {
            const platform::IniFile ini(dbconfig);
            for (const std::string& key : ini.keys("DB"))
                paths[key] = ini.value("DB", key);
        } else {
            if (!size)
                size = largeInstallation ? demo::DemoSize::large() : demo::DemoSize::small();
            std::fprintf(stderr, "Making a demo installation of %d products in %s ...\n",
                         size->products, folder_.string().c_str());
            demo::DemoOptions options;
            // Nothing has used the Firebird client yet and no other thread runs: the databases
            // may be written by forked workers, which scale with the cores.
            options.workers = demo::DemoOptions::Workers::Processes;
            for (const auto& db : demo::createInstallation(folder_, *size, 1, options).databases)
                paths[db.key] = db.path.string();
        }
        vorta = paths.at("VORTA");
        codes = column("select Codigo from Produtos order by Codigo");
    }
    ~DemoFolder() {
        if (keep_)
            return;
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    const std::filesystem::path& folder() const { return folder_; }

    // A connection of its own on the head store's database, or on another of its databases.
    void connect(data::Connection& c) const { connect(c, vorta); }
    void connect(data::Connection& c, const std::string& database) const {
        c.setDatabaseName(database);
        c.params() = {"user_name=" + user, "password="};  // the embedded engine takes any
        c.connect();
    }

    // The first column of a query on the head store's database, as text.
    std::vector<std::string> column(const std::string& sql) const {
        data::Connection c;
        connect(c);
        data::Transaction t(c);
        data::Query q(c, t);
        t.start();
        q.setSql(sql);
        std::vector<std::string> out;
        for (q.open(); !q.eof(); q.next())
            out.push_back(q.field(std::size_t{0}).asString());
        return out;
    }

    std::string user = demo::DemoOptions{}.userName;
    std::map<std::string, std::string> paths;  // connection strings by dbconfig.ini key
    std::string vorta;
    std::vector<std::string> codes;

  private:
    std::filesystem::path folder_;
    bool keep_;
};

// The main window open on the head store's database of the demo installation, or of an
// installation in `folder` whose head store's database is `database`.
struct OpenWindow {
    explicit OpenWindow(const DemoFolder& demo)  // the embedded engine takes any password
        : OpenWindow(demo.folder(), demo.vorta, demo.user, "") {}
    OpenWindow(const std::filesystem::path& folder, const std::string& database,
               const std::string& user, const std::string& password) {
        platform::redirectFolders(folder);
        app.setDialogs(dialogs);
        window.open("Pravec", database, user, password);
    }
    ~OpenWindow() { platform::redirectFolders(std::nullopt); }

    std::shared_ptr<toolkit::ScriptedDialogs> dialogs =
        std::make_shared<toolkit::ScriptedDialogs>();
    toolkit::Application app;
    mainwindow::TFormPrincipal window{app};
    toolkit::UserInput input{window.form()};
};

// Takes --large, --check and --folder DIR, and hands the rest to Google Benchmark: false when
// it does not know some of them.
inline bool initialize(int argc, char** argv) {
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--large") == 0) {
            largeInstallation = true;
        } else if (std::strcmp(argv[i], "--check") == 0) {
            checkOnly = true;
        } else if (std::strcmp(argv[i], "--folder") == 0 && i + 1 < argc) {
            keptFolder = argv[++i];
        } else {
            args.push_back(argv[i]);
        }
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    return !benchmark::ReportUnrecognizedArguments(count, args.data());
}

// Registers a benchmark of work beside its floor (paired.h): its time is the work's; it runs
// `iterations` times when given (0: as often as Google Benchmark chooses), twice with --check.
template <class F>
benchmark::internal::Benchmark* paired(const std::string& name, F&& f, int iterations = 0) {
    benchmark::internal::Benchmark* b =
        benchmark::RegisterBenchmark(name.c_str(), std::forward<F>(f));
    b->UseManualTime();
    if (checkOnly)
        b->Iterations(2);
    else if (iterations > 0)
        b->Iterations(iterations);
    return b;
}

// The benchmark's main: --large, --check and --folder DIR are ours, the rest Google
// Benchmark's; `registerAll` registers the benchmarks once the arguments are read. The exit
// status is 1 when a floor did not run what its work ran or a benchmark failed.
inline int run(int argc, char** argv, void (*registerAll)()) {
    if (!initialize(argc, argv))
        return 1;
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return floorsMatched() ? 0 : 1;
}

// The main of a benchmark whose benchmarks register themselves (BENCHMARK), not yet paired.
inline int run(int argc, char** argv) {
    return run(argc, argv, [] {});
}

}  // namespace pravec::bench
