// Saving products one after another through the main window, as the Save button does, on a demo
// installation made once in a temporary folder (forced writes on, as a store's database has
// them): the showcase product with all five promotional copies, and a normal product without
// copies. Before each save the product is loaded as a clerk loads it (not timed).
//
// Beside each save its floor (paired.h): the same statements on the same rows with the values
// the save wrote (the family's CAT when it changed, the product row and the calculation record
// of each row, the promotion row of the 70 000 copy of a product calculated automatically, the
// promotion table's clean-up), run back to back in one read-write transaction on a connection of
// their own without the window and committed once; and beside it the same on Firebird's OO API
// alone (raw_floor_*, raw_ratio).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "demo_window.h"
#include "save_floor.h"

namespace pravec::bench {
namespace {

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
    const std::vector<std::string> copy70 =
        demo.column("select Codigo from Produtos where Codigo_Referencia = " + code +
                    " and Codigo between 7000000 and 7999999");
    OpenWindow w(demo);
    const data::Connection& connection = w.window.database().AIBZEPH;
    toolkit::Control& btGravar = w.window.form().control("btGravar");
    data::Connection floorConnection;
    demo.connect(floorConnection);
    RawSaveFloor raw(demo.vorta, demo.user);

    Pairs pairs;
    for (auto _ : state) {
        w.input.typeInto(w.window.sheet().eCodigo(), code);
        w.input.pressEnter();
        w.dialogs->clear();
        SavedFamily saved;
        saved.code = std::stoi(code);
        // What the save decides by, before it clears the sheet.
        saved.cat = w.window.sheet().value(pricing::Field::eCAT) != w.window.state().loaded.Cat;
        const bool automatic = w.window.form().control("eAutomatico").text() == "SIM";

        const Sample work = measure({&connection}, [&] {
            w.app.dispatch([&] { w.window.saving().btGravarClick(btGravar); });
        });

        saved.rows = savedRows(floorConnection, rows);
        if (!copy70.empty() && automatic)
            saved.promotions = promotionRows(floorConnection, {std::stoi(copy70[0])});
        pairs.add(state, work,
                  measure({&floorConnection}, [&] { floorSave(floorConnection, saved); }));
        pairs.addRaw(measureCounted([&] { return raw.counts(); }, [&] { raw.save(saved); }));
    }
    pairs.report(state);
}

void registerAll() {
    // Twenty saves each: a save waits for the disk at its commit.
    paired(
        "SaveProducts/all_copies", [](benchmark::State& s) { SaveProducts(s, Family::AllCopies); },
        20)
        ->Unit(benchmark::kMillisecond);
    paired(
        "SaveProducts/no_copies", [](benchmark::State& s) { SaveProducts(s, Family::NoCopies); },
        20)
        ->Unit(benchmark::kMillisecond);
}

}  // namespace
}  // namespace pravec::bench

int main(int argc, char** argv) {
    return pravec::bench::run(argc, argv, pravec::bench::registerAll);
}
