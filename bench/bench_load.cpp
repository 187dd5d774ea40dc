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

#include <algorithm>
#include <chrono>
#include <cstdint>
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

// One database of the floor: a connection, its read-only transaction (started once and kept, as
// the window keeps its reads' one on each database), and the queries of the statements it runs,
// prepared once. The promotion panel's check of a copy ("in a promotion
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
    }
    // Runs the statements `first` to `last` (not included) with `code` for their parameter (if
    // they have one) and reads every row.
    void run(const std::string& code, std::size_t first = 0, std::size_t last = SIZE_MAX) {
        std::vector<std::string> copies;
        for (std::size_t i = first; i < std::min(last, queries.size()); ++i) {
            const char* name = queries[i].name;
            data::Query* q = queries[i].query.get();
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

// A product load beside its floor: the statements of the load (the last calculating user, the
// head store's prices on the head store's database, the product row, the calculation record,
// the promotion panel and the check of each of its copies). The reads of each database share
// the read-only transaction that the loads before left open there: at another store the
// window's one connection leaves the store's database for the head store's and comes back, and
// each database's read transaction waits on its attachment for the connection's return.
void LoadProducts(benchmark::State& state, const char* store) {
    DemoFolder& demo = demoFolder();
    const bool head = std::string_view(store) == "VORTA";
    std::vector<const char*> statements{"last calculating user"};
    if (head)
        statements.push_back("head store prices");
    for (const char* name :
         {"product row", "calculation record", "promotion panel", "in a promotion table"})
        statements.push_back(name);
    FloorDatabase floor(demo.paths.at(store), demo.user, statements);
    std::unique_ptr<FloorDatabase> vorta;
    if (!head)
        vorta = std::make_unique<FloorDatabase>(demo.vorta, demo.user,
                                                std::vector<const char*>{"head store prices"});
    const auto floorRound = [&](const std::string& code) {
        if (!vorta) {
            floor.run(code);
            return;
        }
        floor.run(code, 0, 1);  // the last calculating user
        vorta->run(code);
        floor.run(code, 1);
    };

    OpenWindow w(demo);
    w.input.choose(w.window.sheet().eLojas(), store);
    const data::Connection& connection = w.window.database().AIBZEPH;
    // A first load leaves the connection as every later one finds it.
    w.input.typeInto(w.window.sheet().eCodigo(), demo.codes.back());
    w.input.pressEnter();
    w.dialogs->clear();
    floorRound(demo.codes.back());
    const auto preparesBefore = connection.prepareCount();
    std::size_t next = 0;
    std::size_t loaded = 0;
    Pairs pairs;
    for (auto _ : state) {
        const std::string& code = demo.codes[next];
        const Sample work = measure({&connection}, [&] {
            w.input.typeInto(w.window.sheet().eCodigo(), code);
            w.input.pressEnter();
        });
        loaded += w.window.state().ProductLoaded ? 1 : 0;
        w.dialogs->clear();
        const auto floorOf = [&] { floorRound(code); };
        pairs.add(state, work,
                  vorta ? measure({&floor.connection, &vorta->connection}, floorOf)
                        : measure({&floor.connection}, floorOf));
        next = (next + 1) % demo.codes.size();
    }
    pairs.report(state);
    const auto per = benchmark::Counter::kAvgIterations;
    state.counters["prepares"] =
        benchmark::Counter(static_cast<double>(connection.prepareCount() - preparesBefore), per);
    state.counters["loaded"] = benchmark::Counter(static_cast<double>(loaded), per);
}

// The window activated again and again (deactivated in between, as another window does),
// beside the floor of an activation: the standard price points and the four rights, in the
// support database.
void Activations(benchmark::State& state) {
    DemoFolder& demo = demoFolder();
    FloorDatabase floor(
        demo.paths.at("SUPORTE"), demo.user,
        {"standard prices", "right check", "right check", "promotion right", "right check"});
    OpenWindow w(demo);
    const data::Connection& connection = w.window.database().AIBZEPH;
    Pairs pairs;
    for (auto _ : state) {
        w.window.form().deactivate();
        const Sample work = measure({&connection}, [&] { w.window.form().activate(); });
        pairs.add(state, work, measure({&floor.connection}, [&] { floor.run(""); }));
    }
    pairs.report(state);
}

void registerAll() {
    // At the head store the connection stays where it is.
    paired("LoadProducts/vorta", [](benchmark::State& s) {
        LoadProducts(s, "VORTA");
    })->Unit(benchmark::kMicrosecond);
    // At another store every load visits the head store and comes back.
    paired("LoadProducts/karvel", [](benchmark::State& s) {
        LoadProducts(s, "KARVEL");
    })->Unit(benchmark::kMicrosecond);
    // Every activation rereads dbconfig.ini, the standard price points and the rights.
    paired("Activations", Activations)->Unit(benchmark::kMicrosecond);
}

}  // namespace
}  // namespace pravec::bench

int main(int argc, char** argv) {
    return pravec::bench::run(argc, argv, pravec::bench::registerAll);
}
