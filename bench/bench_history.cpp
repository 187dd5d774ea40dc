// "Histórico (F8)" of a product with 10 000 calculations in the trail, on a demo installation made
// once in a temporary folder: the history read through the main window's connection and its
// window made (the grid's source, one chart point per calculation), as the clerk's key does; the
// window's modal loop is the scripted dialogs' and returns at once.
//
// Beside it its floor (paired.h): the same statement on a connection of its own, in a read-only
// transaction kept open as the window keeps its reads' one, its rows fetched without being kept;
// and beside it the same on Firebird's OO API alone (raw_floor_*, raw_ratio).
// The opening is to hold under 100 ms; besides the paired figures, the calculations shown.
//
// On a busy machine (a load average of 20 on 15 cores), medians: the opening 51 ms (10 014
// calculations) against 33 ms for the floor's read and 24 ms for the OO API's (median ratios
// 1.53 and 1.74): beyond the read, the window's grid source and chart, a point per calculation.

#include <benchmark/benchmark.h>

#include <string>

#include "demo_window.h"
#include "history/history_windows.h"
#include "history/price_history.h"
#include "raw_firebird.h"

namespace pravec::bench {
namespace {

// The calculations of the trail (a hundred with --check).
int calculations() {
    return checkOnly ? 100 : 10'000;
}

// The product's trail grown to calculations() rows, some hours apart, a batch's every tenth.
void growTrail(const DemoFolder& demo, int code) {
    data::Connection c;
    demo.connect(c);
    data::Transaction t(c);
    t.start();
    data::Query q(c, t);
    q.setSql(
        "insert into log_calculo (codigo, usuario, data_hora, Vlr_AVista, Vlr_30dd, Vlr_3060dd, "
        "Vlr_306090dd, Vlr_BALCAO1, Vlr_BALCAO2, Custo_Saida, Lucro, calculo_lote, arquivo) "
        "values (:codigo, 'BENCH', dateadd(:horas hour to timestamp '2020-01-01 08:00:00'), "
        ":preco, :preco, :preco, :preco, :preco, :preco, :custo, 25, :lote, :arquivo)");
    for (int i = 0; i < calculations(); ++i) {
        q.param("codigo").setInt(code);
        q.param("horas").setInt(i * 5);
        q.param("preco").setScaled(10'000 + i % 500, -2);
        q.param("custo").setScaled(750'000 + i % 300, -4);
        q.param("lote").setString(i % 10 == 0 ? "S" : "");
        q.param("arquivo").setString(i % 10 == 0 ? "CalcTemp.xml" : "");
        q.execSql();
    }
    t.commit();
}

void HistoryWindowOf10000Calculations(benchmark::State& state) {
    static DemoFolder demo("bench-history");
    const int code = std::stoi(demo.codes.front());
    static const bool grown = (growTrail(demo, code), true);
    (void)grown;
    OpenWindow w(demo);
    w.input.typeInto(w.window.sheet().eCodigo(), std::to_string(code));
    w.input.pressEnter();
    std::size_t calculations = 0;
    w.window.historyCommands().HistoryShown = [&](history::HistoryWindow& h) {
        calculations = h.calculations().size();
    };
    const data::Connection& connection = w.window.database().AIBZEPH;
    data::Connection floorConnection;
    demo.connect(floorConnection);
    data::Transaction floorTransaction(floorConnection);
    floorTransaction.start(data::TransactionAccess::ReadOnly);
    data::Query floor(floorConnection, floorTransaction);
    floor.setSql(history::kTrailOfProductSql);

    const auto floorRun = [&] {
        floor.param("Codigo").setInt(code);
        for (floor.open(); !floor.eof(); floor.next())
            benchmark::DoNotOptimize(floor.field(std::size_t{3}));
    };
    // The same on Firebird's OO API alone (raw_firebird.h): prepared once on an attachment of
    // its own in its kept read-only transaction, the rows fetched into the output message.
    raw::Attachment attachment(demo.vorta, demo.user);
    raw::Transaction rawTransaction(attachment);
    rawTransaction.start(true);
    raw::Statement rawTrail(attachment, history::kTrailOfProductSql, &rawTransaction);
    data::Value codeValue;
    codeValue.setInt(code);
    const auto rawRun = [&] {
        rawTrail.set("CODIGO", codeValue);
        rawTrail.readAll(rawTransaction);
    };
    // A first opening and a first run of each floor, not timed, read the trail into the caches
    // as every later one finds it.
    w.window.historyCommands().btHistoricoClick();
    floorRun();
    rawRun();

    Pairs pairs;
    std::size_t iteration = 0;
    for (auto _ : state) {
        Sample work, floorSample, rawSample;
        inTurn(
            iteration++,
            [&] {
                work =
                    measure({&connection}, [&] { w.window.historyCommands().btHistoricoClick(); });
            },
            [&] {
                floorSample = measure({&floorConnection}, floorRun);
                rawSample = measureCounted([&] { return attachment.counts; }, rawRun);
            });
        pairs.add(state, work, floorSample);
        pairs.addRaw(rawSample);
    }
    pairs.report(state);
    state.counters["calculations"] = static_cast<double>(calculations);
}

void registerAll() {
    paired("HistoryWindowOf10000Calculations", HistoryWindowOf10000Calculations)
        ->Unit(benchmark::kMillisecond);
}

}  // namespace
}  // namespace pravec::bench

int main(int argc, char** argv) {
    return pravec::bench::run(argc, argv, pravec::bench::registerAll);
}
