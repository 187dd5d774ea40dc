// A 1 000-row list run through "Automático" on a demo installation (forced writes on, as a
// store's database has them), as a clerk runs a list file: the batch window, "Abrir", the
// options, "Executar", Yes, the result view closed. Both modes: calculated (each row's product
// loaded into the sheet and saved by the ordinary save) and price-only (each row's six prices
// written straight into its product row).
//
// Reports rows per second, and per row the statements run on the window's connection, its
// commits and its new attachments (none: the run stays on the store's attachment), and the
// commits per saved row. Beside them the floor: per row the same statements without the window,
// run back to back on a connection of their own (calculated: the reads of one product load as a
// batch loads it and the writes of one save with the values the run wrote, committed once;
// price-only: the six-price write, committed), and the ratio of the run's time to the floor's.
//
// The preview ("Simular", calculated mode) runs the same list and writes nothing; after it, the
// run of the same list, so that the preview stands beside the run it stands for
// (ratio_to_run: the preview's time over the run's, at most 1 as it must be) and beside the same
// floor as the calculated run.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "batch/list_file.h"
#include "batch/preview.h"
#include "batch/run.h"
#include "batch/tfrm_lote.h"
#include "demo_window.h"
#include "mainwindow/form_principal.h"
#include "save_floor.h"

namespace pravec::bench {
namespace {

using Clock = std::chrono::steady_clock;
using batch::ListField;

constexpr int kRows = 1000;

DemoFolder& demoFolder() {
    static DemoFolder folder("bench-batch", demo::DemoSize{kRows + 100, 6000});
    return folder;
}

// The reads of a product load in a batch (no footer, no head-store visit, no last user): the
// product row, its calculation record, the promotion panel's family and the promotion table's
// entry of each copy.
void floorLoad(data::Connection& c, int code, const std::vector<std::string>& family,
               const std::string& user) {
    data::Transaction t(c);
    data::Query q(c, t);
    t.start();
    const auto read = [&](const char* name, int boundCode) {
        const char* sql = statement(name);
        q.setSql(sql);
        for (const std::string& param : data::toPositional(sql).names)
            q.param(param) = testsupport::programValue(param, boundCode, user);
        for (q.open(); !q.eof(); q.next()) {
        }
    };
    for (const char* name : {"product row", "calculation record", "promotion panel"})
        read(name, code);
    for (const std::string& member : family) {
        if (std::stoi(member) != code)
            read("in a promotion table", std::stoi(member));
    }
}

void floorPrices(data::Connection& c, const SavedRow& row) {
    data::Transaction t(c);
    data::Query q(c, t);
    t.start();
    const char* sql = statement("six prices");
    q.setSql(sql);
    for (const std::string& name : data::toPositional(sql).names)
        q.param(name) = row.product.at(name);
    q.execSql();
    t.commit();
}

enum class Mode { Calculated, PriceOnly, Preview };

// Scripts the batch window for one "Automático": the list opened, the options, then "Executar"
// (and Yes) or "Simular" (then "Fechar"); the result view closed.
void script(OpenWindow& w, const std::filesystem::path& list, bool priceOnly, bool preview) {
    w.dialogs->answerModal([&w, list, priceOnly, preview](toolkit::Form& f) {
        toolkit::UserInput in(f);
        w.dialogs->answerFile(list);
        in.click(f.control("Button4"));
        batch::LibraryBatchFlags().LoteAplicarPrecos = true;
        f.control("eNaoCalcular").setChecked(priceOnly);
        f.control("btCalcular").setEnabled(true);
        in.click(f.control(preview ? "btSimular" : "btCalcular"));
        if (preview)
            in.click(f.control("btFechar"));
        return preview ? toolkit::ModalResult::Cancel : toolkit::ModalResult::Ok;
    });
    if (!preview)
        w.dialogs->answer(toolkit::Button::Yes);
    w.dialogs->answerModal([](toolkit::Form& f) {
        toolkit::UserInput(f).click(f.control("btFechar"));
        return toolkit::ModalResult::Cancel;
    });
}

void RunList(benchmark::State& state, Mode mode) {
    const bool priceOnly = mode == Mode::PriceOnly;
    const bool preview = mode == Mode::Preview;
    DemoFolder& demo = demoFolder();
    const std::vector<std::string> codes = demo.column(
        "select first " + std::to_string(kRows) +
        " Codigo from Produtos where Codigo between 1000000 and 4999999 order by Codigo");
    const std::vector<std::string> prices = demo.column(
        "select first " + std::to_string(kRows) +
        " Vorta2 from Produtos where Codigo between 1000000 and 4999999 order by Codigo");
    // Rule 0: calculated, the cash price a tenth above the current 30-day price; price-only, the
    // six prices follow from the 30-day price given.
    std::vector<batch::ListRecord> rows;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        batch::ListRecord& r = rows.emplace_back();
        r.set(ListField::Codigo, std::stoi(codes[i]));
        r.set(ListField::CodRef, std::stoi(codes[i]));
        r.set(ListField::Empresa, "VORTA");
        r.set(ListField::NovoPreco1, std::stod(prices[i]) * (priceOnly ? 1.0 : 1.1));
    }
    const auto list = demo.folder() / "lista.xml";
    batch::SaveListFile(rows, list);

    OpenWindow w(demo);
    const data::Connection& connection = w.window.database().AIBZEPH;
    data::Connection floorConnection;
    demo.connect(floorConnection);
    std::size_t statements = 0, commits = 0, attachments = 0, saved = 0, done = 0;
    std::size_t floorStatements = 0;
    Clock::duration runs{}, floors{}, realRuns{};
    std::vector<batch::PreviewRow> previewed;
    w.window.batchRunner().PreviewShown = [&](batch::PreviewView& view) {
        previewed = view.rows();
    };
    for (auto _ : state) {
        script(w, list, priceOnly, preview);
        const std::size_t statementsBefore = connection.runCount();
        const std::size_t commitsBefore = connection.commitCount();
        const std::size_t attachBefore = connection.attachCount();
        const Clock::time_point start = Clock::now();
        w.input.click(w.window.form().control("Button5"));
        runs += Clock::now() - start;

        state.PauseTiming();
        statements += connection.runCount() - statementsBefore;
        commits += connection.commitCount() - commitsBefore;
        attachments += connection.attachCount() - attachBefore;
        if (preview) {
            for (const batch::PreviewRow& r : previewed) {
                ++done;
                if (r.calculado == "SIM")
                    ++saved;
            }
            w.dialogs->clear();
            // The run the preview stands for, on the same list.
            script(w, list, false, false);
            const Clock::time_point runStart = Clock::now();
            w.input.click(w.window.form().control("Button5"));
            realRuns += Clock::now() - runStart;
        } else {
            const auto result = batch::LoadListFile(batch::ListFolder() / batch::kWorkingListFile);
            for (const batch::ListRecord& r : result) {
                ++done;
                if (r.text(ListField::Calculado) == "SIM")
                    ++saved;
            }
        }
        w.dialogs->clear();
        // The floor, on the rows the run wrote.
        for (const std::string& code : codes) {
            const std::vector<std::string> family = demo.column(
                "select Codigo from Produtos where Codigo_Referencia = " + code + " order by 1");
            const std::vector<SavedRow> written = savedRows(floorConnection, family);
            const std::size_t floorBefore = floorConnection.runCount();
            const Clock::time_point floorStart = Clock::now();
            if (priceOnly) {
                floorPrices(floorConnection, written.at(0));
            } else {
                floorLoad(floorConnection, std::stoi(code), family, demo.user);
                floorSave(floorConnection, std::stoi(code), written, false);
            }
            floors += Clock::now() - floorStart;
            floorStatements += floorConnection.runCount() - floorBefore;
        }
        state.ResumeTiming();
    }
    const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    const double perRow = done > 0 ? 1.0 / static_cast<double>(done) : 0;
    state.counters["rows_per_s"] =
        seconds(runs) > 0 ? static_cast<double>(done) / seconds(runs) : 0;
    state.counters["ms_per_row"] = seconds(runs) * 1000 * perRow;
    state.counters["statements_per_row"] = static_cast<double>(statements) * perRow;
    state.counters["commits_per_row"] = static_cast<double>(commits) * perRow;
    state.counters["commits_per_saved_row"] =
        saved > 0 ? static_cast<double>(commits) / static_cast<double>(saved) : 0;
    state.counters["new_attachments_per_row"] = static_cast<double>(attachments) * perRow;
    state.counters["saved_rows"] = static_cast<double>(saved);
    state.counters["floor_statements_per_row"] = static_cast<double>(floorStatements) * perRow;
    state.counters["floor_ms_per_row"] = seconds(floors) * 1000 * perRow;
    state.counters["ratio"] = seconds(floors) > 0 ? seconds(runs) / seconds(floors) : 0;
    if (preview) {
        state.counters["run_ms_per_row"] = seconds(realRuns) * 1000 * perRow;
        state.counters["ratio_to_run"] =
            seconds(realRuns) > 0 ? seconds(runs) / seconds(realRuns) : 0;
    }
}

// One run of the whole list each: a run is a thousand saves, each waiting for the disk.
BENCHMARK_CAPTURE(RunList, calculated, Mode::Calculated)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(RunList, price_only, Mode::PriceOnly)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(RunList, preview, Mode::Preview)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
}  // namespace pravec::bench

int main(int argc, char** argv) {
    return pravec::bench::run(argc, argv);
}
