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
//
// On a busy machine (a load average of 22 on 15 cores), twenty saves each, medians: the family
// with all five copies 59 ms a save (16 statements, one commit) against 64 ms for its floor and
// 52 ms for the OO API's (median ratios 0.93 and 1.12); the product without copies 45 ms (5
// statements) against 44 and 40 ms (1.01, 1.15). The commit's synchronous write is most of
// either, and its wait varies more from save to save than the rest of the save costs.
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

    // The product loaded as a clerk loads it, and what the save will decide by, before it clears
    // the sheet; the save; what it wrote, for the floors.
    SavedFamily saved;
    saved.code = std::stoi(code);
    bool automatic = false;
    const auto load = [&] {
        w.input.typeInto(w.window.sheet().eCodigo(), code);
        w.input.pressEnter();
        w.dialogs->clear();
        saved.cat = w.window.sheet().value(pricing::Field::eCAT) != w.window.state().loaded.Cat;
        automatic = w.window.form().control("eAutomatico").text() == "SIM";
    };
    const auto save = [&] { w.app.dispatch([&] { w.window.saving().btGravarClick(btGravar); }); };
    const auto written = [&] {
        saved.rows = savedRows(floorConnection, rows);
        saved.promotions.clear();
        if (!copy70.empty() && automatic)
            saved.promotions = promotionRows(floorConnection, {std::stoi(copy70[0])});
    };
    // A first save leaves the family as every later one finds it (its CAT written, if it
    // differed): a floor run before its save writes what the save before wrote.
    load();
    save();
    written();

    Pairs pairs;
    std::size_t iteration = 0;
    for (auto _ : state) {
        Sample work, floor, rawFloor;
        // The floors' writes are another's change to a family loaded before them: the product
        // is loaded after them, as the save it stands for.
        inTurn(
            iteration++,
            [&] {
                load();
                work = measure({&connection}, save);
                written();
            },
            [&] {
                floor = measure({&floorConnection}, [&] { floorSave(floorConnection, saved); });
                rawFloor = measureCounted([&] { return raw.counts(); }, [&] { raw.save(saved); });
            });
        pairs.add(state, work, floor);
        pairs.addRaw(rawFloor);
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
