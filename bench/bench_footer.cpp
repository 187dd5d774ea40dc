// The footer of one store (FillStoreFooter, as the mouse-up of a store button runs it) for the
// product with the most sales lines of the last year at the head store, on the large demo
// installation (a million sales lines): for the store the connection is on (VORTA) and for
// another one (KARVEL: the connection moves there and back). Beside each, its floor: the same
// three reads of product/footer_reads.h run back to back on that store's database without the
// window, and the ratio.
//
//     bench_footer [--folder DIR] [--small] [benchmark options]
//
//     --folder DIR  the installation to use: made there when DIR holds none yet, used as it is
//                   afterwards (making the large one takes minutes; the dates count back from
//                   the day it was made). Without it, one is made in a temporary folder and
//                   removed at exit.
//     --small       the small demo installation instead of the large one.
//
// The counters per footer: `ms` the wall time, `floor_ms` the floor's, `ratio`, `attachments`
// (new attachments the connection made: none at the current store, none at another store once its
// attachment is parked) and `statements`; the floors give `lines` (the product's sales lines of
// the last 366 days at that store) and `rows` (the rows the three statements return). The promotion
// strip is the promotion panel's and is not part of these figures.

#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "data/stores.h"
#include "demo_window.h"
#include "product/footer_reads.h"

namespace pravec {
namespace {

bool smallInstallation = false;

// The demo installation, made on first use (or found in --folder), and the product to show.
struct FooterDemo {
    FooterDemo() {
        for (const data::StoreEntry& store : data::kStores) {
            if (const auto path = folder.paths.find(std::string(store.configKey));
                path != folder.paths.end())
                databases[std::string(store.code)] = path->second;
        }
        // The product with the most sales lines of the last year at the head store.
        const auto codes = folder.column(
            "select first 1 p.codigo_referencia, count(*) from pedidos_mestre m inner join "
            "pedidos_produtos p on (p.cod_pedido = m.pedido) where m.data >= current_date - 366 "
            "group by 1 order by 2 desc");
        code = std::stoi(codes.at(0));
    }

    bench::DemoFolder folder{"bench-footer",
                             smallInstallation ? demo::DemoSize::small() : demo::DemoSize::large()};
    // The store databases by store code, as dbconfig.ini names them.
    std::map<std::string, std::string> databases;
    int code = 0;
};

FooterDemo& demoFolder() {
    static FooterDemo demo;
    return demo;
}

// The floors, by store, in milliseconds per footer.
std::map<std::string, double>& floors() {
    static std::map<std::string, double> values;
    return values;
}

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// The floor: the footer's three statements on the store's own database, each in a restarted
// read transaction as the window runs them, every row fetched.
void Floor(benchmark::State& state, const char* store) {
    FooterDemo& demo = demoFolder();
    data::Connection c;
    demo.folder.connect(c, demo.databases.at(store));
    data::Transaction t(c);
    data::Query q(c, t);
    t.start();
    q.setSql(
        "select count(*) as linhas from pedidos_mestre m inner join pedidos_produtos p on "
        "(p.cod_pedido = m.pedido) where m.data >= current_date - 366 and p.codigo_referencia = "
        ":Codigo");
    q.param("Codigo").setInt(demo.code);
    q.open();
    state.counters["lines"] = q.field("linhas").asDouble();
    q.close();
    std::size_t rows = 0;
    std::size_t footers = 0;
    const auto start = std::chrono::steady_clock::now();
    // Each read in a transaction started anew.
    auto restarted = [&t]() -> void {
        t.rollback();
        t.start();
    };
    for (auto _ : state) {
        restarted();
        rows += product::ReadSales(q, demo.code).size();
        restarted();
        rows += product::ReadLastArrival(q, demo.code) ? 1 : 0;
        restarted();
        rows += product::ReadLatestPurchases(q, demo.code).size();
        ++footers;
    }
    const double ms = millisecondsSince(start) / static_cast<double>(footers);
    floors()[store] = ms;
    state.counters["ms"] = ms;
    state.counters["rows"] = static_cast<double>(rows) / static_cast<double>(footers);
}

// The window on the head store's database with the product loaded, the store's button checked.
void StoreFooter(benchmark::State& state, const char* store) {
    FooterDemo& demo = demoFolder();
    bench::OpenWindow open(demo.folder);
    mainwindow::TFormPrincipal& window = open.window;
    window.form().control("chCalculado").setChecked(false);
    open.input.typeInto(window.sheet().eCodigo(), std::to_string(demo.code));
    open.input.pressEnter();
    if (!window.state().ProductLoaded) {
        state.SkipWithError("the product did not load");
        return;
    }
    open.dialogs->clear();  // the load's origin notices
    window.form().control(data::findStore(store)->footerButton).setChecked(true);
    // The first footer of another store makes its attachment; the ones measured take it up.
    window.footer().FillStoreFooter();

    const data::Connection& connection = window.database().AIBZEPH;
    const auto attachments = connection.attachCount();
    const auto statements = window.footer().statementCount();
    std::size_t footers = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        window.footer().FillStoreFooter();
        ++footers;
    }
    const double ms = millisecondsSince(start) / static_cast<double>(footers);
    const auto per = [&](std::size_t n) {
        return static_cast<double>(n) / static_cast<double>(footers);
    };
    state.counters["ms"] = ms;
    state.counters["attachments"] = per(connection.attachCount() - attachments);
    state.counters["statements"] = per(window.footer().statementCount() - statements);
    // The 366-day sales show that the footer was read.
    if (window.form().control("Label47").caption() == "0" || !open.dialogs->messages().empty())
        state.SkipWithError("the footer shows no sales");
    if (const auto floor = floors().find(store); floor != floors().end()) {
        state.counters["floor_ms"] = floor->second;
        state.counters["ratio"] = ms / floor->second;
    }
}

BENCHMARK_CAPTURE(Floor, vorta, "VORTA")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Floor, karvel, "KARVEL")->Unit(benchmark::kMillisecond);
// The store the connection is on: no move, no attachment.
BENCHMARK_CAPTURE(StoreFooter, vorta, "VORTA")->Unit(benchmark::kMillisecond);
// Another store: there and back, on the parked attachments.
BENCHMARK_CAPTURE(StoreFooter, karvel, "KARVEL")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pravec

// --small is ours, the rest the benchmarks' own (--folder DIR among them).
int main(int argc, char** argv) {
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--small") == 0)
            pravec::smallInstallation = true;
        else
            args.push_back(argv[i]);
    }
    return pravec::bench::run(static_cast<int>(args.size()), args.data());
}
