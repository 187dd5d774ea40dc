// Loading products one after another through the main window, as a clerk does (the code typed
// into eCodigo, Enter), and activating the window, on a demo installation made once in a
// temporary folder. Reports the time per product and the statements per product: those the
// connection ran, and those it had to prepare (a statement is prepared once per attachment and
// text; the attachments the connection leaves for a visit to the head store wait for its return,
// with their statements).
//
// Each figure has its floor beside it: the same statements, prepared once, run back to back in
// one read-only transaction per database and load (or activation), without the window. The
// floor's benchmark reports its time ("floor_us") and the window's benchmark the ratio of its
// time to the floor ("xFloor"; the goal is at most 1.5).
//
//     bench_load [--large] [--folder DIR] [benchmark options]

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <stdexcept>
#include <string_view>

#include "demo_window.h"
#include "support/program_statements.h"

namespace pravec::bench {
namespace {

DemoFolder& demoFolder() {
    static DemoFolder folder("bench-load");
    return folder;
}

const char* statementText(std::string_view name) {
    for (const auto& s : testsupport::kProgramStatements) {
        if (name == s.name)
            return s.sql;
    }
    throw std::runtime_error("no program statement " + std::string(name));
}

// One database of the floor: a connection, a read-only transaction per round, and the queries of
// the statements it runs, prepared once. The promotion panel's check of a copy ("in a promotion
// table") runs once for every copy (a code of 5 000 000 or more) of the family that the panel's
// statement read before it, as the window's panel does.
struct FloorDatabase {
    FloorDatabase(const std::string& path, const std::string& user,
                  const std::vector<const char*>& statements) {
        connection.setDatabaseName(path);
        connection.params() = {"user_name=" + user, "password="};
        connection.connect();
        transaction.start(data::TransactionAccess::ReadOnly);
        for (const char* name : statements) {
            queries.push_back({name, std::make_unique<data::Query>(connection, transaction)});
            queries.back().query->setSql(statementText(name));
            queries.back().query->prepare();
        }
        transaction.rollback();
    }
    // Runs every statement with `code` for its parameter (if it has one) and reads every row.
    void run(const std::string& code) {
        transaction.start(data::TransactionAccess::ReadOnly);
        std::vector<std::string> copies;
        for (auto& [name, q] : queries) {
            if (name == std::string_view("in a promotion table")) {
                for (const std::string& copy : copies) {
                    q->param("Codigo").setString(copy);
                    readAll(*q);
                }
                continue;
            }
            if (q->sql().find(":Codigo") != std::string::npos)
                q->param("Codigo").setString(code);
            else if (q->sql().find(":Nome") != std::string::npos)
                q->param("Nome").setString("PERMISSAO_CALCULO");
            if (name == std::string_view("promotion panel")) {
                copies.clear();
                for (q->open(); !q->eof(); q->next()) {
                    if (q->field(std::size_t{0}).asInt() >= 5000000)
                        copies.push_back(q->field(std::size_t{0}).asString());
                }
                continue;
            }
            readAll(*q);
        }
        transaction.rollback();
    }
    static void readAll(data::Query& q) {
        for (q.open(); !q.eof(); q.next())
            benchmark::DoNotOptimize(q.field(std::size_t{0}));
    }

    struct Statement {
        const char* name;
        std::unique_ptr<data::Query> query;
    };
    data::Connection connection;
    data::Transaction transaction{connection};
    std::vector<Statement> queries;
};

// The floors' times in seconds, by benchmark, for the window's benchmarks to compare with.
std::map<std::string, double>& floors() {
    static std::map<std::string, double> times;
    return times;
}

double elapsedSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

template <class F>
void measureFloor(benchmark::State& state, const std::string& key, F&& round) {
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        round();
        seconds += elapsedSince(start);
    }
    floors()[key] = seconds / static_cast<double>(state.iterations());
    state.counters["floor_us"] = floors()[key] * 1e6;
}

void reportRatio(benchmark::State& state, const std::string& key, double seconds) {
    const auto found = floors().find(key);
    if (found != floors().end() && found->second > 0) {
        state.counters["xFloor"] =
            seconds / static_cast<double>(state.iterations()) / found->second;
    }
}

// The floor of a load: the statements of a product load (the last calculating user, the head
// store's prices on the head store's database, the product row, the calculation record, the
// promotion panel and the check of each of its copies).
void LoadFloor(benchmark::State& state, const char* storeKey) {
    DemoFolder& demo = demoFolder();
    const bool head = std::string_view(storeKey) == "VORTA";
    std::vector<const char*> statements{"last calculating user"};
    if (head)
        statements.push_back("head store prices");
    for (const char* name :
         {"product row", "calculation record", "promotion panel", "in a promotion table"})
        statements.push_back(name);
    FloorDatabase store(demo.paths.at(storeKey), demo.user, statements);
    std::unique_ptr<FloorDatabase> vorta;
    if (!head)
        vorta = std::make_unique<FloorDatabase>(demo.vorta, demo.user,
                                                std::vector<const char*>{"head store prices"});
    std::size_t next = 0;
    measureFloor(state, std::string("load ") + storeKey, [&] {
        if (vorta)
            vorta->run(demo.codes[next]);
        store.run(demo.codes[next]);
        next = (next + 1) % demo.codes.size();
    });
}

void LoadProducts(benchmark::State& state, const char* store) {
    DemoFolder& demo = demoFolder();
    OpenWindow w(demo);
    w.input.choose(w.window.sheet().eLojas(), store);
    const data::Connection& connection = w.window.database().AIBZEPH;
    const auto statementsBefore = connection.runCount();
    const auto preparesBefore = connection.prepareCount();
    std::size_t next = 0;
    std::size_t loaded = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        w.input.typeInto(w.window.sheet().eCodigo(), demo.codes[next]);
        w.input.pressEnter();
        seconds += elapsedSince(start);
        loaded += w.window.state().ProductLoaded ? 1 : 0;
        w.dialogs->clear();
        next = (next + 1) % demo.codes.size();
    }
    reportRatio(state, std::string("load ") + store, seconds);
    const auto per = benchmark::Counter::kAvgIterations;
    state.counters["statements"] =
        benchmark::Counter(static_cast<double>(connection.runCount() - statementsBefore), per);
    state.counters["prepares"] =
        benchmark::Counter(static_cast<double>(connection.prepareCount() - preparesBefore), per);
    state.counters["loaded"] = benchmark::Counter(static_cast<double>(loaded), per);
}

// The floor of an activation: the standard price points and the four rights, in the support
// database.
void ActivationFloor(benchmark::State& state) {
    DemoFolder& demo = demoFolder();
    FloorDatabase support(
        demo.paths.at("SUPORTE"), demo.user,
        {"standard prices", "right check", "right check", "promotion right", "right check"});
    measureFloor(state, "activation", [&] { support.run(""); });
}

// The window activated again and again (deactivated in between, as another window does).
void Activations(benchmark::State& state) {
    DemoFolder& demo = demoFolder();
    OpenWindow w(demo);
    double seconds = 0;
    for (auto _ : state) {
        w.window.form().deactivate();
        const auto start = std::chrono::steady_clock::now();
        w.window.form().activate();
        seconds += elapsedSince(start);
    }
    reportRatio(state, "activation", seconds);
}

// At the head store the connection stays where it is.
BENCHMARK_CAPTURE(LoadFloor, vorta, "VORTA")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(LoadProducts, vorta, "VORTA")->Unit(benchmark::kMicrosecond);
// At another store every load visits the head store and comes back.
BENCHMARK_CAPTURE(LoadFloor, karvel, "KARVEL")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(LoadProducts, karvel, "KARVEL")->Unit(benchmark::kMicrosecond);
// Every activation rereads dbconfig.ini, the standard price points and the rights.
BENCHMARK(ActivationFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(Activations)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pravec::bench

int main(int argc, char** argv) {
    return pravec::bench::run(argc, argv);
}
