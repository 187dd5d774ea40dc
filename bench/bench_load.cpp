// Loading products one after another through the main window, as a clerk does (the code typed
// into eCodigo, Enter), at the head store and at another store (whose load visits the head
// store's database for its prices), and activating the window, on a demo installation made once
// in a temporary folder. Beside each its floor (paired.h): the same statements, prepared once,
// run back to back without the window in the read-only transactions the window's reads keep on
// each database. Besides the paired figures: `prepares` (statements the connection had to
// prepare per load: none, the attachments the connection leaves for a visit wait for its return
// with their statements) and `loaded`.
//
//     bench_load [--large] [--folder DIR] [--check] [benchmark options]
//
// Beside the data layer's floor, a second one on Firebird's OO API alone (raw_load_floor.h): the
// same statements with their parameters written into the input message and their rows left in
// the output message.
//
// The goal is a load at most 1.2 times its floor. On a busy machine (a load average of 1 to 5 on
// 15 cores, the small installation; nine runs, each the median of three repetitions) the median
// ratios are 1.11 to the data layer's floor at both stores and 1.20 (head store) and 1.21 (other
// store) to the OO API's, the runs from 1.18 to 1.22; an activation 1.13 and 1.22. Before: 1.25
// at both stores to the OO API's (1.15 to the data layer's) with the product row's columns, the
// head store's prices and the calculation record read by name at every load, some thirty
// controls looked up by name, and every open making a vector of its message layout and a copy
// of its values (0.01 to 0.03 each); 1.37 with a vector and a value made per
// row and the output message cleared at each open; 1.32 with a status object of the client made
// per call, names hashed and compared a byte at a time, every field written again however often
// it held that figure already, and the dates written by snprintf; 1.27 to 1.29 while a name's
// last bytes were copied by a call of memcpy at each comparison (a flat index of the columns and
// the statement cache known by the text's translation gave another 0.01, within the noise). Work
// and floors run in turn with the order alternating (paired.h's inTurn): a side run right after the
// window's work finds the caches as the work left them, and with the work always first the ratio
// read 1.32.
//
// What holds the goal at the other store, and keeps the head store at its edge (perf, 4 kHz, the
// samples of 16 000 loads at the head store before the last four changes: the work 27 562, the OO
// API's floor 22 054): the engine, the client and libm take about the same time on all three
// sides (20 500 samples in the work, 20 900 in the data layer's floor, 20 200 in the OO API's);
// the statements' calls in the data layer added 1 300 (the binding of the parameters, since made
// without a layout vector or a copy of the values; the decoding of about 20 rows into values; the
// statement's text set and translated at every read of Database::read); the window's work around
// the statements was 4 230 (15 % of the load), of which the columns read by name (690) and the
// controls looked up by name (230) are gone; what is left is the promotion panel's own work, 590
// (a status text and a processing of the events per copy of the family, its strip's boxes); the
// sheet's number writes, 575 (showNumberIn, about 140 a load that change a figure); the
// recalculation, 440; the texts of the labels and the status line. Keeping a query's row values
// after close, for the next statement's texts to reuse their room, measured no gain. In
// instructions (callgrind, 300 loads, before the last four changes) a load was 1.01 M, the data
// layer's floor 0.93 M and the OO API's 0.86 M (1.17): the time ratio is above the instructions'
// one because the window's memory (its controls and handlers, touched on every load) takes its
// share of the caches.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string_view>

#include "data/permissions.h"
#include "demo_window.h"
#include "pricing/price_data.h"
#include "product/product_loader.h"
#include "raw_load_floor.h"
#include "saving/family_state.h"
#include "saving/promotion_rows.h"

namespace pravec::bench {
namespace {

DemoFolder& demoFolder() {
    static DemoFolder folder("bench-load");
    return folder;
}

// One database of the floor: a connection, its read-only transaction (started once and kept, as
// the window keeps its reads' one on each database), and the queries of the program's statements
// it runs, prepared once. The promotion panel's check of a copy ("in a promotion
// table") runs once for every copy (a code of 5 000 000 or more) of the family that the panel's
// statement read before it, as the window's panel does.
struct FloorDatabase {
    FloorDatabase(const std::string& path, const std::string& user,
                  const std::vector<const char*>& statements) {
        connection.setDatabaseName(path);
        connection.params() = {"user_name=" + user, "password="};
        connection.connect();
        transaction.start(data::TransactionAccess::ReadOnly);
        for (const char* sql : statements) {
            queries.push_back({sql, std::make_unique<data::Query>(connection, transaction)});
            queries.back().query->setSql(sql);
            queries.back().query->prepare();
        }
    }
    // Runs the statements `first` to `last` (not included) with `code` for their parameter (if
    // they have one) and reads every row.
    void run(const std::string& code, std::size_t first = 0, std::size_t last = SIZE_MAX) {
        std::vector<std::string> copies;
        // The panel reads the family of the product row's reference (a copy's is its normal
        // product).
        std::string family = code;
        bool readRow = false;
        for (std::size_t i = first; i < std::min(last, queries.size()); ++i) {
            const std::string_view sql = queries[i].sql;
            data::Query* q = queries[i].query.get();
            if (sql == saving::kInPromotionSql) {
                for (const std::string& copy : copies) {
                    q->param("Codigo").setString(copy);
                    readAll(*q);
                }
                continue;
            }
            if (q->sql().find(":Codigo") != std::string::npos)
                q->param("Codigo").setString(code);
            if (sql == product::kProductRowSql) {
                readRow = true;
                for (q->open(); !q->eof(); q->next())
                    family = q->field("Codigo_Referencia").asString();
                continue;
            }
            if (sql == saving::kPromotionFamilySql) {
                q->param("Codigo").setString(family);
                copies.clear();
                for (q->open(); !q->eof(); q->next()) {
                    if (q->field(std::size_t{0}).asInt() >= 5000000)
                        copies.push_back(q->field(std::size_t{0}).asString());
                }
                continue;
            }
            readAll(*q);
        }
        // The family's state as loaded, for the save's check.
        if (readRow)
            saving::ReadFamilyState(connection, transaction, std::stoi(code), std::stoi(family),
                                    false);
    }
    static void readAll(data::Query& q) {
        for (q.open(); !q.eof(); q.next())
            benchmark::DoNotOptimize(q.field(std::size_t{0}));
    }

    struct Statement {
        std::string_view sql;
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
    std::vector<const char*> statements{product::kLastCalculationUserSql};
    if (head)
        statements.push_back(product::kHeadStorePricesSql);
    for (const char* sql : {product::kProductRowSql, product::kCalculationRecordSql,
                            saving::kPromotionFamilySql, saving::kInPromotionSql})
        statements.push_back(sql);
    FloorDatabase floor(demo.paths.at(store), demo.user, statements);
    std::unique_ptr<FloorDatabase> vorta;
    if (!head)
        vorta = std::make_unique<FloorDatabase>(
            demo.vorta, demo.user, std::vector<const char*>{product::kHeadStorePricesSql});
    const auto floorRound = [&](const std::string& code) {
        if (!vorta) {
            floor.run(code);
            return;
        }
        floor.run(code, 0, 1);  // the last calculating user
        vorta->run(code);
        floor.run(code, 1);
    };
    RawLoadFloor raw(demo.paths.at(store), demo.user, statements);
    std::unique_ptr<RawLoadFloor> rawVorta;
    if (!head)
        rawVorta = std::make_unique<RawLoadFloor>(
            demo.vorta, demo.user, std::vector<const char*>{product::kHeadStorePricesSql});
    const auto rawRound = [&](const std::string& code) {
        const int c = std::stoi(code);
        if (!rawVorta) {
            raw.run(c);
            return;
        }
        raw.run(c, 0, 1);
        rawVorta->run(c);
        raw.run(c, 1);
    };
    const auto rawCounts = [&] {
        data::Connection::Counts sum = raw.attachment.counts;
        if (rawVorta)
            sum += rawVorta->attachment.counts;
        return sum;
    };

    OpenWindow w(demo);
    w.input.choose(w.window.sheet().eLojas(), store);
    const data::Connection& connection = w.window.database().AIBZEPH;
    // A first load leaves the connection as every later one finds it.
    // With --check a normal product and a promotional copy, whose family is its normal
    // product's.
    const std::vector<std::string> codes =
        checkOnly ? std::vector<std::string>{std::to_string(demo::kShowcaseProduct),
                                             std::to_string(demo::kShowcaseCopy)}
                  : demo.codes;
    w.input.typeInto(w.window.sheet().eCodigo(), codes.back());
    w.input.pressEnter();
    w.dialogs->clear();
    floorRound(codes.back());
    rawRound(codes.back());
    const auto preparesBefore = connection.prepareCount();
    std::size_t next = 0;
    std::size_t loaded = 0;
    Pairs pairs;
    std::size_t iteration = 0;
    for (auto _ : state) {
        const std::string& code = codes[next];
        Sample work, floorSample, rawSample;
        inTurn(
            iteration++,
            [&] {
                work = measure({&connection}, [&] {
                    w.input.typeInto(w.window.sheet().eCodigo(), code);
                    w.input.pressEnter();
                });
                loaded += w.window.state().ProductLoaded ? 1 : 0;
                w.dialogs->clear();
            },
            [&] {
                const auto floorOf = [&] { floorRound(code); };
                floorSample = vorta ? measure({&floor.connection, &vorta->connection}, floorOf)
                                    : measure({&floor.connection}, floorOf);
                rawSample = measureCounted(rawCounts, [&] { rawRound(code); });
            });
        pairs.add(state, work, floorSample);
        pairs.addRaw(rawSample);
        next = (next + 1) % codes.size();
    }
    pairs.report(state);
    const auto per = benchmark::Counter::kAvgIterations;
    state.counters["prepares"] =
        benchmark::Counter(static_cast<double>(connection.prepareCount() - preparesBefore), per);
    state.counters["loaded"] = benchmark::Counter(static_cast<double>(loaded), per);
}

// The window activated again and again (deactivated in between, as another window does),
// beside the floor of an activation: the standard price points and the four rights, in the
// support database, in the order the window reads them and each right by its name, in the
// read-only transaction kept there; and beside it the same on Firebird's OO API alone.
void Activations(benchmark::State& state) {
    DemoFolder& demo = demoFolder();
    const std::vector<const char*> statements{pricing::kStandardPricesSql, data::kRightSql,
                                              data::kRightSql, data::kPromotionRightSql,
                                              data::kRightSql};
    // The name each right check reads (the promotion right's statement names its own).
    const char* const rights[] = {nullptr, "PERMISSAO_CALCULO_50000", "PERMISSAO_CALCULO", nullptr,
                                  "PERMISSAO_CALCULO_NEGATIVO"};
    FloorDatabase floor(demo.paths.at("SUPORTE"), demo.user, statements);
    const auto floorRun = [&] {
        for (std::size_t i = 0; i < statements.size(); ++i) {
            data::Query& q = *floor.queries[i].query;
            if (rights[i] != nullptr)
                q.param("Nome").setString(rights[i]);
            FloorDatabase::readAll(q);
        }
    };
    raw::Attachment attachment(demo.paths.at("SUPORTE"), demo.user);
    raw::Transaction transaction(attachment);
    transaction.start(true);
    std::vector<std::unique_ptr<raw::Statement>> queries;
    for (const char* sql : statements)
        queries.push_back(std::make_unique<raw::Statement>(attachment, sql, &transaction));
    const auto rawRun = [&] {
        data::Value name;
        for (std::size_t i = 0; i < statements.size(); ++i) {
            if (rights[i] != nullptr) {
                name.setString(rights[i]);
                queries[i]->set("NOME", name);
            }
            queries[i]->readAll(transaction);
        }
    };
    OpenWindow w(demo);
    const data::Connection& connection = w.window.database().AIBZEPH;
    const auto activate = [&] {
        w.window.form().deactivate();
        return measure({&connection}, [&] { w.window.form().activate(); });
    };
    // A first activation and a first run of each floor, not timed.
    activate();
    floorRun();
    rawRun();
    Pairs pairs;
    std::size_t iteration = 0;
    for (auto _ : state) {
        Sample work, floorSample, rawSample;
        inTurn(
            iteration++, [&] { work = activate(); },
            [&] {
                floorSample = measure({&floor.connection}, floorRun);
                rawSample = measureCounted([&] { return attachment.counts; }, rawRun);
            });
        pairs.add(state, work, floorSample);
        pairs.addRaw(rawSample);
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
