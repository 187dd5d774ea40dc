#pragma once
// What the benchmarks of the main window share: a demo installation made once in a temporary
// folder (the small one, or with --large the benchmark's hundred thousand products, which takes
// a while to create) and the main window open on its head store's database.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/connection.h"
#include "demo/demo_installation.h"
#include "mainwindow/form_principal.h"
#include "platform/paths.h"
#include "toolkit/scripted_dialogs.h"
#include "toolkit/user_input.h"

namespace pravec::bench {

inline bool largeInstallation = false;

// The demo installation and the codes of its products, made on first use and removed at exit.
class DemoFolder {
  public:
    explicit DemoFolder(const std::string& name)
        : folder_(std::filesystem::temp_directory_path() /
                  ("pravec-" + name + "-" + std::to_string(getpid()))) {
        const auto size = largeInstallation ? demo::DemoSize::large() : demo::DemoSize::small();
        installation = demo::createInstallation(folder_, size, 1);
        for (const auto& db : installation.databases) {
            if (db.key == "VORTA")
                vorta = db.path.string();
        }
        codes = column("select Codigo from Produtos order by Codigo");
    }
    ~DemoFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    const std::filesystem::path& folder() const { return folder_; }

    // A connection of its own on the head store's database.
    void connect(data::Connection& c) const {
        c.setDatabaseName(vorta);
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
    demo::Installation installation;
    std::string vorta;
    std::vector<std::string> codes;

  private:
    std::filesystem::path folder_;
};

// The main window open on the head store's database of the demo installation.
struct OpenWindow {
    explicit OpenWindow(const DemoFolder& demo) {
        platform::redirectFolders(demo.folder());
        app.setDialogs(dialogs);
        window.open("Pravec", demo.vorta, demo.user, "");  // the embedded engine takes any
    }
    ~OpenWindow() { platform::redirectFolders(std::nullopt); }

    std::shared_ptr<toolkit::ScriptedDialogs> dialogs =
        std::make_shared<toolkit::ScriptedDialogs>();
    toolkit::Application app;
    mainwindow::TFormPrincipal window{app};
    toolkit::UserInput input{window.form()};
};

// The benchmark's main: --large is ours, the rest Google Benchmark's.
inline int run(int argc, char** argv) {
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--large") == 0) {
            largeInstallation = true;
        } else {
            args.push_back(argv[i]);
        }
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace pravec::bench
