// Loading products one after another through the main window, as a clerk does (the code typed
// into eCodigo, Enter), on a demo installation made once in a temporary folder. Reports the time
// per product and the statements per product: those the load ran, and those the connection had
// to prepare (a statement is prepared once per attachment and text; the attachments the
// connection leaves for a visit to the head store wait for its return, with their statements).
//
// The installation is the small demo one; --large makes the benchmark's large one instead
// (a hundred thousand products, which takes a while to create).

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

namespace pravec {
namespace {

bool largeInstallation = false;

// The demo installation and the codes of its products, made on first use and removed at exit.
class DemoFolder {
  public:
    DemoFolder()
        : folder_(std::filesystem::temp_directory_path() /
                  ("pravec-bench-load-" + std::to_string(getpid()))) {
        const auto size = largeInstallation ? demo::DemoSize::large() : demo::DemoSize::small();
        installation = demo::createInstallation(folder_, size, 1);
        for (const auto& db : installation.databases) {
            if (db.key == "VORTA")
                vorta = db.path.string();
        }
        data::Connection c;
        c.setDatabaseName(vorta);
        c.params() = {"user_name=" + user, "password="};
        c.connect();
        data::Transaction t(c);
        data::Query q(c, t);
        t.start();
        q.setSql("select Codigo from Produtos order by Codigo");
        for (q.open(); !q.eof(); q.next())
            codes.push_back(q.field("Codigo").asString());
    }
    ~DemoFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    const std::filesystem::path& folder() const { return folder_; }

    std::string user = demo::DemoOptions{}.userName;
    demo::Installation installation;
    std::string vorta;
    std::vector<std::string> codes;

  private:
    std::filesystem::path folder_;
};

DemoFolder& demoFolder() {
    static DemoFolder folder;
    return folder;
}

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

void LoadProducts(benchmark::State& state, const char* store) {
    DemoFolder& demo = demoFolder();
    OpenWindow w(demo);
    w.input.choose(w.window.sheet().eLojas(), store);
    const data::Connection& connection = w.window.database().AIBZEPH;
    const auto statementsBefore = w.window.productLoader().statementCount();
    const auto preparesBefore = connection.prepareCount();
    std::size_t next = 0;
    std::size_t loaded = 0;
    for (auto _ : state) {
        w.input.typeInto(w.window.sheet().eCodigo(), demo.codes[next]);
        w.input.pressEnter();
        loaded += w.window.state().ProductLoaded ? 1 : 0;
        w.dialogs->clear();
        next = (next + 1) % demo.codes.size();
    }
    const auto per = benchmark::Counter::kAvgIterations;
    state.counters["statements"] = benchmark::Counter(
        static_cast<double>(w.window.productLoader().statementCount() - statementsBefore), per);
    state.counters["prepares"] =
        benchmark::Counter(static_cast<double>(connection.prepareCount() - preparesBefore), per);
    state.counters["loaded"] = benchmark::Counter(static_cast<double>(loaded), per);
}

// At the head store the connection stays where it is.
BENCHMARK_CAPTURE(LoadProducts, vorta, "VORTA")->Unit(benchmark::kMillisecond);
// At another store every load visits the head store and comes back.
BENCHMARK_CAPTURE(LoadProducts, karvel, "KARVEL")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pravec

int main(int argc, char** argv) {
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--large") == 0) {
            pravec::largeInstallation = true;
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
