// "Desfazer" of a batch on a demo installation made once in a temporary folder (forced writes
// on, as a store's database has them): the families of up to 100 normal products with their
// promotional copies, their prices kept as a run keeps them (not timed), then put back as the
// batch window's command does after the clerk's Yes (the reading of the kept prices and the
// writes).
//
// Beside it its floor (paired.h): the same reads (the kept prices and what the run left), and the
// same writes with the same values after the same locked read of the family, on a connection of
// their own, in the same transactions: the undo commits once per family, so
// that a family is wholly put back or left as it was, and so does the floor. (The same writes
// committed once for the whole batch cost about a fifth: the rest is the commits' synchronous
// writes.) Beside it the same on Firebird's OO API alone (raw_floor_*, raw_ratio).
//
// Both floors run the undo's own statement texts (undo.h), with the same values bound. Five undos
// of 100 families (259 products: 918 statements, one read-only transaction, 100 read-write ones,
// 101 commits), medians on a quiet machine (load average 2): 264 ms against 257 ms for the floor
// and 259 ms for the OO API's (median ratios 1.01 and 1.07); the commits' waits are most of all
// three. On a busy one (load average 17 on 15 cores): 566 ms, 571 ms and 515 ms.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "batch/undo.h"
#include "demo_window.h"
#include "raw_firebird.h"
#include "saving/family_state.h"
#include "saving/writers.h"

namespace pravec::bench {
namespace {

DemoFolder& demoFolder() {
    static DemoFolder folder("bench-undo");
    return folder;
}

// The run whose kept prices the floors read, as the list's rows name it.
constexpr const char* kRun = "01/01/2024 08:00:00";
constexpr const char* kProductParams[] = {"Vorta1",      "Vorta2",       "Vorta3",
                                          "Vorta4",      "Vorta5",       "Vorta6",
                                          "Custo_Saida", "Custo_Filial", "Preco_Fabrica"};
constexpr const char* kRecordParams[] = {"Vlr_AVista",   "Vlr_30dd",    "Vlr_3060dd",
                                         "Vlr_306090dd", "Vlr_Balcao1", "Vlr_Balcao2",
                                         "Custo_Saida",  "Vlr_Filial",  "Valor_Fabrica"};

// The undo's work without it: the same read per family in a read-only transaction (committed, as
// the undo ends it), and per
// family the same two writes per product row in a read-write transaction, committed.
void floorUndo(data::Connection& c, const batch::UndoPlan& plan) {
    {
        data::Transaction t(c);
        t.start(data::TransactionAccess::ReadOnly);
        data::Query read(c, t), left(c, t);
        read.setSql(batch::kSnapshotOfFamilySql);
        left.setSql(batch::kLeftOfFamilySql);
        for (const batch::UndoFamily& f : plan.families) {
            for (data::Query* q : {&read, &left}) {
                q->param("produto").setInt(f.code);
                q->param("execucao").setString(kRun);
                for (q->open(); !q->eof(); q->next()) {
                }
            }
        }
        t.commit();
    }
    data::Transaction t(c);
    data::Query product(c, t), record(c, t);
    product.setSql(batch::kRestoreProductRowSql);
    record.setSql(batch::kRestoreRecordSql);
    for (const batch::UndoFamily& f : plan.families) {
        t.start();
        saving::ReadFamilyState(c, t, f.code, f.code, true);
        for (const batch::PreviousPrices& r : f.rows) {
            for (std::size_t i = 0; i < r.values.size(); ++i) {
                product.param(kProductParams[i]) = r.values[i];
                record.param(kRecordParams[i]) = r.values[i];
            }
            product.param("Codigo").setInt(r.code);
            product.execSql();
            const platform::DateTime now = platform::now();
            record.param("Data").setDateTime({now.date, 0, 0, 0});
            record.param("Hora").setTime({now.hour, now.minute, now.second});
            record.param("Usuario").setString("BENCH");
            record.param("Lucro").setInt(0);
            record.param("calculo_lote").setString("D");
            record.param("arquivo").setString("CalcTemp.xml");
            record.param("Codigo").setInt(r.code);
            record.execSql();
        }
        t.commit();
    }
}

// The same on Firebird's OO API alone (raw_firebird.h): the statements prepared once on an
// attachment of its own, run as floorUndo runs them, in the same transactions.
class RawUndoFloor {
  public:
    RawUndoFloor(const std::string& database, const std::string& user)
        : attachment_(database, user) {}

    void undo(const batch::UndoPlan& plan) {
        data::Value value, run;
        run.setString(kRun);
        {
            raw::Transaction t(attachment_);
            t.start(true);
            for (const batch::UndoFamily& f : plan.families) {
                value.setInt(f.code);
                for (raw::Statement* q : {&snapshot_, &left_}) {
                    q->set("PRODUTO", value);
                    q->set("EXECUCAO", run);
                    q->readAll(t);
                }
            }
            t.commit();
        }
        data::Value user, profit, date, time, mark, file;
        user.setString("BENCH");
        profit.setInt(0);
        mark.setString("D");
        file.setString("CalcTemp.xml");
        for (const batch::UndoFamily& f : plan.families) {
            raw::Transaction t(attachment_);
            t.start(false);
            value.setInt(f.code);
            for (raw::Statement* q : {&rows_, &newest_}) {
                q->set("CODIGO", value);
                q->set("REFERENCIA", value);
                q->readAll(t);
            }
            for (const batch::PreviousPrices& r : f.rows) {
                for (std::size_t i = 0; i < r.values.size(); ++i) {
                    product_.set(data::upperName(kProductParams[i]), r.values[i]);
                    record_.set(data::upperName(kRecordParams[i]), r.values[i]);
                }
                value.setInt(r.code);
                product_.set("CODIGO", value);
                product_.execute(t);
                const platform::DateTime now = platform::now();
                date.setDateTime({now.date, 0, 0, 0});
                time.setTime({now.hour, now.minute, now.second});
                record_.set("DATA", date);
                record_.set("HORA", time);
                record_.set("USUARIO", user);
                record_.set("LUCRO", profit);
                record_.set("CALCULO_LOTE", mark);
                record_.set("ARQUIVO", file);
                record_.set("CODIGO", value);
                record_.execute(t);
            }
            t.commit();
        }
    }
    const data::Connection::Counts& counts() const { return attachment_.counts; }

  private:
    raw::Attachment attachment_;
    raw::Statement snapshot_{attachment_, batch::kSnapshotOfFamilySql};
    raw::Statement left_{attachment_, batch::kLeftOfFamilySql};
    raw::Statement rows_{attachment_, saving::kFamilyRowsLockedSql};
    raw::Statement newest_{attachment_, saving::kNewestEntrySql};
    raw::Statement product_{attachment_, batch::kRestoreProductRowSql};
    raw::Statement record_{attachment_, batch::kRestoreRecordSql};
};

void UndoFamilies(benchmark::State& state) {
    DemoFolder& demo = demoFolder();
    std::vector<int> families;
    // A few with --check.
    const std::string first = "select first " + std::string(checkOnly ? "10" : "100");
    for (const std::string& code : demo.column(
             first +
             " p.Codigo from Produtos p where p.Codigo between 1000000 and "
             "4999999 and exists (select 1 from Produtos c where c.Codigo_Referencia = p.Codigo "
             "and c.Codigo <> p.Codigo) order by p.Codigo"))
        families.push_back(std::stoi(code));
    std::vector<batch::ListedFamily> listed;
    for (int code : families)
        listed.push_back({code, kRun});
    OpenWindow w(demo);
    data::Database& database = w.window.database();
    data::Connection floorConnection;
    demo.connect(floorConnection);
    RawUndoFloor raw(demo.vorta, demo.user);

    // The run's kept prices and what it left, as a run records them (not timed): nothing
    // changed them since.
    const auto keep = [&] {
        w.app.dispatch([&] {
            for (int code : families)
                w.window.saving().SavePreviousPrices(code, kRun);
        });
        saving::InOwnTransaction(database.AIBZEPH, [&](data::Transaction& t) {
            for (int code : families) {
                batch::KeepLeftState(
                    database.AIBZEPH, t, kRun, code,
                    saving::ReadFamilyState(database.AIBZEPH, t, code, code, false));
            }
        });
    };
    std::size_t products = 0;
    batch::UndoPlan plan;
    const auto undo = [&] {
        plan = batch::PlanUndo(database, listed);
        products = batch::ApplyUndo(database, plan, {"BENCH", "bench"}).restored.size();
    };
    // A first undo makes the plan of every later one (the same prices put back): a floor run
    // before its undo writes what the undo before wrote.
    keep();
    undo();
    // And a first run of each floor, not timed either, prepares its statements.
    floorUndo(floorConnection, plan);
    raw.undo(plan);

    Pairs pairs;
    std::size_t iteration = 0;
    for (auto _ : state) {
        Sample work, floor, rawFloor;
        // The floor's writes are another's change to what the run left: the run's state is kept
        // after them, as the undo it stands for finds it.
        inTurn(
            iteration++,
            [&] {
                keep();
                work = measure({&database.AIBZEPH}, undo);
            },
            [&] {
                floor = measure({&floorConnection}, [&] { floorUndo(floorConnection, plan); });
                rawFloor = measureCounted([&] { return raw.counts(); }, [&] { raw.undo(plan); });
            });
        pairs.add(state, work, floor);
        pairs.addRaw(rawFloor);
    }
    pairs.report(state);
    state.counters["families"] = static_cast<double>(families.size());
    state.counters["products"] = static_cast<double>(products);
}

void registerAll() {
    paired("UndoFamilies", UndoFamilies, 5)->Unit(benchmark::kMillisecond);
}

}  // namespace
}  // namespace pravec::bench

int main(int argc, char** argv) {
    return pravec::bench::run(argc, argv, pravec::bench::registerAll);
}
