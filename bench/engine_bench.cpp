// One recalculation and one derivation of the term prices on a loaded sheet: an in-memory form,
// no database, no display.

#include <benchmark/benchmark.h>

#include <vector>

#include "pricing/engine.h"
#include "pricing/sheet.h"
#include "toolkit/application.h"

namespace pravec::pricing {
namespace {

using enum Field;

// Both benchmarks start from this: the constructor fills the sheet and the window state directly,
// then hands the engine its price points, so no loading step runs.
struct LoadedSheet {
    LoadedSheet() {
        sheet.eLojas().setText("VORTA");
        sheet.eCodigo().setText("1234567");
        sheet.lblProduto().setCaption("CORRENTE KMC 428H REFORCADA KMC");
        state.productInfo.StoreCode = "VORTA";
        state.productInfo.Filo = "M";
        state.loaded.CST_ICMS = "00";
        const std::vector<std::pair<Field, double>> purchase{
            {eNF, 100},           {ePedido, 90},          {eIPI_Entrada, 10},
            {ePIS_Entrada, 1.65}, {eCofins_Entrada, 7.6}, {eFrete, 2},
            {eICMS_Entrada, 12},  {ePIS_Saida, 1.65},     {eCofins_Saida, 7.6},
            {eDespesas, 20},      {VlCalculado1, 200},
        };
        for (const auto& [f, v] : purchase)
            sheet.setValue(f, v);
        // Standard price points every 1,00 from 0,90 to 499,90.
        std::vector<double> points;
        for (int i = 0; i < 500; ++i)
            points.push_back(i + 0.9);
        engine.setStandardPrices(StandardPriceTable(std::move(points)));
    }

    // Declaration order matters: the form takes the application, the sheet takes the form and the
    // state, and the engine takes the sheet, so each must be constructed before the next and
    // destroyed after it.
    toolkit::Application app;
    toolkit::Form form{app, "FormPrincipal"};
    WindowState state;
    CalculationSheet sheet{form, state};
    PriceEngine engine{sheet};
};

void RecalculateSheetVorta(benchmark::State& s) {
    // Built outside the loop, so filling it is not timed; each later pass recalculates the sheet
    // as the previous pass left it.
    LoadedSheet loaded;
    for (auto _ : s)
        loaded.engine.RecalculateSheet();
}
BENCHMARK(RecalculateSheetVorta);

void DeriveTermPrices(benchmark::State& s) {
    LoadedSheet loaded;
    for (auto _ : s) {
        // Puts the starting price back to 200 before each derivation, whatever the last one left
        // there; this write is inside the loop, so its cost is part of the measured time.
        loaded.sheet.setValue(VlCalculado1, 200);
        loaded.engine.DeriveTermPrices();
    }
}
BENCHMARK(DeriveTermPrices);

}  // namespace
}  // namespace pravec::pricing
