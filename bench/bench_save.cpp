// Saving products one after another through the main window, as the Save button does, on a demo
// installation made once in a temporary folder (forced writes on, as a store's database has
// them): the showcase product with all five promotional copies, and a normal product without
// copies. Before each save the product is loaded as a clerk loads it (not timed).
//
// Reports per save its time (the benchmark's), the statements the save ran and the commits on
// the window's connection; beside them the floor: the same statements on the same rows with the
// values the save wrote, run back to back in one transaction on a connection of their own without
// the window and committed once (floor_ms), and the ratio of the two.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "demo_window.h"
#include "save_floor.h"

namespace pravec::bench {
namespace {

using Clock = std::chrono::steady_clock;

DemoFolder& demoFolder() {
    static DemoFolder folder("bench-save");
    return folder;
}

enum class Family { AllCopies, NoCopies };

void SaveProducts(benchmark::State& state, Family kind) {
    DemoFolder& demo = demoFolder();
    const std::string code =
        kind == Family::AllCopies
            ? std::to_string(demo::kShowcaseProduct)
            : demo.column(
                      "select first 1 p.Codigo from Produtos p where p.Codigo between 1000000 "
                      "and 4999999 and not exists (select 1 from Produtos c where "
                      "c.Codigo_Referencia = p.Codigo and c.Codigo <> p.Codigo) order by "
                      "p.Codigo")
                  .at(0);
    const std::vector<std::string> rows =
        demo.column("select Codigo from Produtos where Codigo_Referencia = " + code);
    OpenWindow w(demo);
    saving::Saving& saving = w.window.saving();
    const data::Connection& connection = w.window.database().AIBZEPH;
    toolkit::Control& btGravar = w.window.form().control("btGravar");
    data::Connection floorConnection;
    demo.connect(floorConnection);

    std::size_t statements = 0, commits = 0;
    Clock::duration saves{}, floors{};
    for (auto _ : state) {
        state.PauseTiming();
        w.input.typeInto(w.window.sheet().eCodigo(), code);
        w.input.pressEnter();
        w.dialogs->clear();
        const std::size_t statementsBefore = saving.statementCount();
        const std::size_t commitsBefore = connection.commitCount();
        state.ResumeTiming();

        const Clock::time_point start = Clock::now();
        w.app.dispatch([&] { saving.btGravarClick(btGravar); });
        saves += Clock::now() - start;

        state.PauseTiming();
        const std::size_t ran = saving.statementCount() - statementsBefore;
        statements += ran;
        commits += connection.commitCount() - commitsBefore;
        const std::vector<SavedRow> saved = savedRows(floorConnection, rows);
        const Clock::time_point floorStart = Clock::now();
        floorSave(floorConnection, std::stoi(code), saved, ran > 2 * rows.size() + 1);
        floors += Clock::now() - floorStart;
        state.ResumeTiming();
    }
    const auto per = benchmark::Counter::kAvgIterations;
    const auto ms = [](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
    };
    state.counters["statements"] = benchmark::Counter(static_cast<double>(statements), per);
    state.counters["commits"] = benchmark::Counter(static_cast<double>(commits), per);
    state.counters["floor_ms"] = benchmark::Counter(ms(floors), per);
    state.counters["ratio"] = ms(floors) > 0 ? ms(saves) / ms(floors) : 0;
}

// Twenty saves each: a save waits for the disk at its commit, and the timing pauses around the
// loads and the floor, so a count of the library's own choosing would run far longer.
BENCHMARK_CAPTURE(SaveProducts, all_copies, Family::AllCopies)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);
BENCHMARK_CAPTURE(SaveProducts, no_copies, Family::NoCopies)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);

}  // namespace
}  // namespace pravec::bench

int main(int argc, char** argv) {
    return pravec::bench::run(argc, argv);
}
