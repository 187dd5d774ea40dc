// The spreadsheet import of a 10 000-line .xlsx into a batch window at the head store of a demo
// installation, every line one of the window's store: the layout read from config_columns.ini,
// the worksheet read, and one ExpandirReferencia per line (each a family with its promotion
// copies, six new prices for the normal product and one for the 50 000 and 70 000 copies).
// Beside it the floor: the worksheet read and the same query run back to back for every line's
// code on a connection of its own, each in a read-only transaction as the window runs it, its
// rows read, no list built. The workbook is written once by libxlsxwriter, the installation
// made once in a temporary folder; both are removed at exit (unless --folder names the folder).
//
//     bench_import [--large] [--folder DIR] [benchmark options]
//
//     --large       the large demo installation (a hundred thousand families; takes minutes to
//                   make) instead of the small one (three hundred families, the lines going round
//                   them).
//     --folder DIR  the installation in DIR (made there and kept when DIR holds none yet); the
//                   workbook and config_columns.ini are written there.
//
// The counters per import: `lines`, `rows` (list rows that came in, or rows the floor's queries
// returned), `prepared_per_line` (statements the connection had to prepare, per line: the query
// is the same text on every line, so it is prepared once per connection and then taken from the
// connection's cache).

#include <xlsxwriter.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "batch/import.h"
#include "batch/loading.h"
#include "config/import_layout.h"
#include "demo_window.h"
#include "workbook/workbook.h"

namespace pravec {
namespace {

constexpr int kLines = 10000;

// Code, store, six normal prices, the 50 000 and 70 000 prices, ABC.
config::ImportLayout layout() {
    config::ImportLayout l;
    l.LinhaCabecalho = 1;
    l.NumeroAba = 1;
    l.ColCodigo = "A";
    l.ColEmpresa = "B";
    l.TabNormal.ColPreco = {"C", "D", "E", "F", "G", "H"};
    l.TabNormal.RegraPrecoCalculo = 1;
    l.Tab50000.ColPreco[0] = "I";
    l.Tab70000.ColPreco[0] = "J";
    l.ColABC = "K";
    return l;
}

// The demo installation, its families, and the workbook of their lines.
class Demo {
  public:
    Demo() {
        for (const std::string& code :
             folder.column("select Codigo from Produtos where Codigo < 5000000 order by Codigo"))
            families.push_back(std::stoi(code));
        writeWorkbook();
        config::GravarColunas(layout(), folder.folder() / "config_columns.ini");
    }

    std::filesystem::path workbook() const { return folder.folder() / "precos.xlsx"; }
    int code(int line) const { return families[static_cast<std::size_t>(line) % families.size()]; }

    bench::DemoFolder folder{"bench-import"};
    std::vector<int> families;

  private:
    void writeWorkbook() const {
        lxw_workbook* book = workbook_new(workbook().c_str());
        lxw_worksheet* sheet = workbook_add_worksheet(book, "Precos");
        lxw_col_t column = 0;
        for (const char* title : {"Código", "Loja", "Preço 1", "Preço 2", "Preço 3", "Preço 4",
                                  "Preço 5", "Preço 6", "50.000", "70.000", "ABC"}) {
            worksheet_write_string(sheet, 0, column++, title, nullptr);
        }
        for (int line = 0; line < kLines; ++line) {
            const auto row = static_cast<lxw_row_t>(line + 1);
            worksheet_write_number(sheet, row, 0, code(line), nullptr);
            worksheet_write_string(sheet, row, 1, "VORTA", nullptr);
            for (lxw_col_t price = 2; price < 10; ++price)
                worksheet_write_number(sheet, row, price, 50 + line % 400 + price * 0.5, nullptr);
            worksheet_write_string(sheet, row, 10, line % 3 ? "A" : "B", nullptr);
        }
        workbook_close(book);
    }
};

Demo& demoInstallation() {
    static Demo demo;
    return demo;
}

void setCounters(benchmark::State& state, double rows, double prepares) {
    const auto perImport = benchmark::Counter::kAvgIterations;
    state.counters["lines"] = kLines;
    state.counters["rows"] = benchmark::Counter(rows, perImport);
    state.counters["prepared_per_line"] =
        benchmark::Counter(prepares / kLines, benchmark::Counter::kAvgIterations);
}

void Floor(benchmark::State& state) {
    Demo& demo = demoInstallation();
    data::Connection c;
    demo.folder.connect(c);
    data::Transaction t(c);
    data::Query q(c, t);
    // The statement ExpandirReferencia runs for every line, under the layout as the import reads
    // it from config_columns.ini.
    config::ImportLayout read;
    config::CarregarColunas(read, demo.folder.folder() / "config_columns.ini");
    const std::string familyQuery = batch::FamilyQuery(read);
    const auto preparesBefore = c.prepareCount();
    double rows = 0;
    for (auto _ : state) {
        const auto sheet = workbook::OpenWorksheet(demo.workbook(), 1);
        for (int row = 2; row <= kLines + 1; ++row) {
            const int code = std::stoi(workbook::CellText(sheet->cell("A", row)));
            t.start();
            q.setSql(familyQuery);
            q.param("Codigo").setInt(code);
            for (q.open(); !q.eof(); q.next()) {
                benchmark::DoNotOptimize(q.field("vorta1").asDouble());
                ++rows;
            }
            t.rollback();
        }
    }
    setCounters(state, rows, static_cast<double>(c.prepareCount() - preparesBefore));
}
BENCHMARK(Floor)->Unit(benchmark::kMillisecond)->Iterations(3);

void Import(benchmark::State& state) {
    Demo& demo = demoInstallation();
    bench::OpenWindow open(demo.folder);
    batch::TFrmLote frm(open.app, open.window.database(), batch::LibraryBatchFlags());
    frm.EmpresaLote = "VORTA";
    const data::Connection& connection = open.window.database().AIBZEPH;
    const auto preparesBefore = connection.prepareCount();
    double rows = 0;
    for (auto _ : state) {
        batch::PrepararImportacao(frm);  // the question about previous prices: No
        batch::ImportarPlanilha(frm, demo.workbook());
        rows += frm.csDados().count();
        open.dialogs->clear();
    }
    setCounters(state, rows, static_cast<double>(connection.prepareCount() - preparesBefore));
}
BENCHMARK(Import)->Unit(benchmark::kMillisecond)->Iterations(3);

// The console report, then the figure beside its floor.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration)
                continue;
            ms[run.benchmark_name()] = run.GetAdjustedRealTime();
            prepared[run.benchmark_name()] = run.counters.at("prepared_per_line").value;
        }
    }
    std::map<std::string, double> ms, prepared;
};

}  // namespace
}  // namespace pravec

int main(int argc, char** argv) {
    if (!pravec::bench::initialize(argc, argv))
        return 1;
    pravec::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& ms = reporter.ms;
    if (ms.contains("Floor/iterations:3") && ms.contains("Import/iterations:3")) {
        const double import = ms.at("Import/iterations:3");
        const double floor = ms.at("Floor/iterations:3");
        std::printf(
            "%d lines imported: %.0f ms (%.3f ms a line), floor %.0f ms, ratio %.2f; "
            "statements prepared a line: %.5f, floor %.5f (goal: one query a line, "
            "prepared once)\n",
            pravec::kLines, import, import / pravec::kLines, floor, import / floor,
            reporter.prepared.at("Import/iterations:3"),
            reporter.prepared.at("Floor/iterations:3"));
    }
    benchmark::Shutdown();
    return 0;
}
