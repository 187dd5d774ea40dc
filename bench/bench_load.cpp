// Loading products one after another through the main window, as a clerk does (the code typed
// into eCodigo, Enter), on a demo installation made once in a temporary folder. Reports the time
// per product and the statements per product: those the load ran, and those the connection had
// to prepare (a statement is prepared once per attachment and text; the attachments the
// connection leaves for a visit to the head store wait for its return, with their statements).
//
// The installation is the small demo one; --large makes the benchmark's large one instead
// (a hundred thousand products, which takes a while to create).

#include <benchmark/benchmark.h>

#include "demo_window.h"

namespace pravec::bench {
namespace {

DemoFolder& demoFolder() {
    static DemoFolder folder("bench-load");
    return folder;
}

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
}  // namespace pravec::bench

int main(int argc, char** argv) {
    return pravec::bench::run(argc, argv);
}
