// The footer of one store (FillStoreFooter, as the mouse-up of a store button runs it) for the
// product with the most sales lines of the last year at the head store, on the large demo
// installation (a million sales lines): for the store the connection is on (VORTA) and for
// another one (KARVEL: the connection moves there and back). Beside each, its floor (paired.h):
// the same statements (the footer's three reads of product/footer_reads.h and the promotion
// strip's) in the same read-only transactions on a connection of its own without the window;
// beside it the same on Firebird's OO API alone (raw_floor_*, raw_ratio), which reads the same
// rows.
//
//     bench_footer [--folder DIR] [--small] [--check] [benchmark options]
//
//     --folder DIR  the installation to use: made there when DIR holds none yet, used as it is
//                   afterwards (making the large one takes minutes; the dates count back from
//                   the day it was made). Without it, one is made in a temporary folder and
//                   removed at exit.
//     --small       the small demo installation instead of the large one (also with --check).
//
// Besides the paired figures: `attachments` (new attachments the connection made: none at the
// current store, none at another store once its attachment is parked) and `rows` (the rows the
// footer's three statements return).
//
// Figures (median ratios to the OO API's floor, on a busy machine): VORTA 1.09 (678 rows), KARVEL
// 1.14 to 1.15 (161 rows), within the goal of 1.15. Before the sales rows were summed into a
// table of the grid's cells with each caption written once after the last row, every row looked
// its cells up by name, twice over (the sums and the labels), and wrote their texts: 1.25 and
// 1.33; before the sales read found its columns once and the data layer decoded each row into the
// query's row, 1.18 and 1.21; before the client's status objects were kept for the next call and
// names were hashed and compared eight bytes at a time, 1.05 to 1.09 and 1.15 to 1.17.

#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "data/stores.h"
#include "demo_window.h"
#include "product/footer_reads.h"
#include "raw_firebird.h"
#include "saving/promotion_rows.h"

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

    bench::DemoFolder folder{"bench-footer", smallInstallation || bench::checkOnly
                                                 ? demo::DemoSize::small()
                                                 : demo::DemoSize::large()};
    // The store databases by store code, as dbconfig.ini names them.
    std::map<std::string, std::string> databases;
    int code = 0;
};

FooterDemo& demoFolder() {
    static FooterDemo demo;
    return demo;
}

// The floor's reads on one database: a connection of its own, its read-only transaction (started
// once and kept), and the queries prepared once.
struct FloorReads {
    FloorReads(const bench::DemoFolder& folder, const std::string& database) {
        folder.connect(connection, database);
        transaction.start(data::TransactionAccess::ReadOnly);
        for (std::size_t i = 0; i < 3; ++i)  // the footer's own reads give them their texts
            queries.push_back(std::make_unique<data::Query>(connection, transaction));
        for (const char* sql : {saving::kPromotionFamilySql, saving::kInPromotionSql}) {
            queries.push_back(std::make_unique<data::Query>(connection, transaction));
            queries.back()->setSql(sql);
            queries.back()->prepare();
        }
    }
    // Reads every row of a statement for `code`; the number of rows.
    std::size_t read(std::size_t statement, int code) {
        data::Query& q = *queries[statement];
        q.param("Codigo").setInt(code);
        std::size_t rows = 0;
        for (q.open(); !q.eof(); q.next())
            ++rows;
        return rows;
    }
    // The footer's three reads, as the footer runs them; the rows they return.
    std::size_t footer(int code) {
        return product::ReadSales(*queries[0], code).size() +
               (product::ReadLastArrival(*queries[1], code) ? 1 : 0) +
               product::ReadLatestPurchases(*queries[2], code).size();
    }
    // The promotion strip's: the family, and the check of each of its copies.
    void strip(int code) {
        data::Query& family = *queries[3];
        family.param("Codigo").setInt(code);
        std::vector<int> copies;
        for (family.open(); !family.eof(); family.next()) {
            if (const int member = family.field(std::size_t{0}).asInt(); member >= 5000000)
                copies.push_back(member);
        }
        for (const int copy : copies)
            read(4, copy);
    }

    data::Connection connection;
    data::Transaction transaction{connection};
    std::vector<std::unique_ptr<data::Query>> queries;
};

// The same reads on Firebird's OO API alone (raw_firebird.h): an attachment of its own, its
// read-only transaction started once and kept, the five statements prepared once in it, every
// row fetched into the output message and left there.
struct RawFloorReads {
    RawFloorReads(const bench::DemoFolder& folder, const std::string& database)
        : attachment(database, folder.user) {
        transaction.start(true);
        for (const char* sql :
             {product::kSalesSql, product::kLastArrivalSql, product::kEarlierArrivalsSql,
              saving::kPromotionFamilySql, saving::kInPromotionSql}) {
            queries.push_back(
                std::make_unique<bench::raw::Statement>(attachment, sql, &transaction));
        }
    }
    std::size_t read(std::size_t statement, int code) {
        bench::raw::Statement& q = *queries[statement];
        data::Value value;
        value.setInt(code);
        q.set("CODIGO", value);
        std::size_t rows = 0;
        for (q.open(transaction); q.fetch();)
            ++rows;
        return rows;
    }
    // The footer's three reads and the promotion strip's; the rows the footer's return.
    std::size_t run(int code) {
        std::size_t rows = 0;
        for (std::size_t i = 0; i < 3; ++i)
            rows += read(i, code);
        bench::raw::Statement& family = *queries[3];
        data::Value value;
        value.setInt(code);
        family.set("CODIGO", value);
        std::vector<int> copies;
        for (family.open(transaction); family.fetch();) {
            if (const auto member = family.integer(0); member >= 5000000)
                copies.push_back(static_cast<int>(member));
        }
        for (const int copy : copies)
            read(4, copy);
        return rows;
    }

    bench::raw::Attachment attachment;
    bench::raw::Transaction transaction{attachment};
    std::vector<std::unique_ptr<bench::raw::Statement>> queries;
};

// The footer of `store` in the window on the head store's database with the product loaded,
// the store's button checked, beside its floor: the footer's three statements and the promotion
// strip's on the store's database, on a connection of its own, every row fetched, in the
// read-only transaction that the reads before left open there (the window's waits on its
// attachment while the connection is elsewhere).
void StoreFooter(benchmark::State& state, const char* store) {
    FooterDemo& demo = demoFolder();
    FloorReads reads(demo.folder, demo.databases.at(store));
    std::size_t rows = 0;
    const auto floor = [&] {
        rows = reads.footer(demo.code);
        reads.strip(demo.code);
    };
    RawFloorReads raw(demo.folder, demo.databases.at(store));

    bench::OpenWindow open(demo.folder);
    mainwindow::TFormPrincipal& window = open.window;
    window.form().control("chCalculado").setChecked(false);
    open.input.typeInto(window.sheet().eCodigo(), std::to_string(demo.code));
    open.input.pressEnter();
    if (!window.state().ProductLoaded) {
        bench::fail(state, "the product did not load");
        return;
    }
    open.dialogs->clear();  // the load's origin notices
    window.form().control(data::findStore(store)->footerButton).setChecked(true);
    // The first footer of another store makes its attachment; the ones measured take it up.
    window.footer().FillStoreFooter();
    floor();
    std::size_t rawRows = raw.run(demo.code);

    const data::Connection& connection = window.database().AIBZEPH;
    const auto attachments = connection.attachCount();
    bench::Pairs pairs;
    std::size_t iteration = 0;
    for (auto _ : state) {
        bench::Sample work, floorSample, rawSample;
        bench::inTurn(
            iteration++,
            [&] {
                work = bench::measure({&connection}, [&] { window.footer().FillStoreFooter(); });
            },
            [&] {
                floorSample = bench::measure({&reads.connection}, floor);
                rawSample = bench::measureCounted([&] { return raw.attachment.counts; },
                                                  [&] { rawRows = raw.run(demo.code); });
            });
        pairs.add(state, work, floorSample);
        pairs.addRaw(rawSample);
    }
    pairs.report(state);
    state.counters["attachments"] =
        benchmark::Counter(static_cast<double>(connection.attachCount() - attachments),
                           benchmark::Counter::kAvgIterations);
    state.counters["rows"] = static_cast<double>(rows);
    if (rawRows != rows)
        bench::fail(state, "the floor on the OO API read other rows than the footer's");
    // The 366-day sales show that the footer was read.
    if (window.form().control("Label47").caption() == "0" || !open.dialogs->messages().empty())
        bench::fail(state, "the footer shows no sales");
}

void registerAll() {
    // The store the connection is on: no move, no attachment.
    bench::paired("StoreFooter/vorta", [](benchmark::State& s) {
        StoreFooter(s, "VORTA");
    })->Unit(benchmark::kMillisecond);
    // Another store: there and back, on the parked attachments.
    bench::paired("StoreFooter/karvel", [](benchmark::State& s) {
        StoreFooter(s, "KARVEL");
    })->Unit(benchmark::kMillisecond);
}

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
    return pravec::bench::run(static_cast<int>(args.size()), args.data(), pravec::registerAll);
}
