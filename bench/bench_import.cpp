// The spreadsheet import of a 10 000-line .xlsx into a batch window at the head store of a demo
// installation, every line one of the window's store: the layout read from config_columns.ini,
// the worksheet read, and one ExpandirReferencia per line (each a family with its promotion
// copies, six new prices for the normal product and one for the 50 000 and 70 000 copies).
// Beside it its floor (paired.h): the worksheet read and the same query run back to back for
// every line's code on a connection of its own, in the same read-only transactions as the
// window's, its rows read, no list built; and beside it the same on Firebird's OO API alone
// (raw_floor_*, raw_ratio). The workbook is written once by libxlsxwriter, the
// installation made once in a temporary folder; both are removed at exit (unless --folder names
// the folder).
//
//     bench_import [--large] [--folder DIR] [--check] [benchmark options]
//
//     --large       the large demo installation (a hundred thousand families; takes minutes to
//                   make) instead of the small one (three hundred families, the lines going round
//                   them).
//     --folder DIR  the installation in DIR (made there and kept when DIR holds none yet); the
//                   workbook and config_columns.ini are written there.
//
// Besides the paired figures: `lines`, `rows` (list rows that came in) and `prepared_per_line`
// (statements the connection had to prepare, per line, after a first import not timed: none, the
// query is the same text on every line, prepared once per connection and then taken from the
// connection's cache).
//
// On a busy machine (a load average of 24 on 15 cores), the small installation, nine imports,
// medians: 656 ms for the 10 000 lines (10 000 statements, each in a read-only transaction of its
// own; 14 943 rows) against 602 ms for the floor and 562 ms for the OO API's (median ratios 1.05
// and 1.17).

#include <xlsxwriter.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "batch/import.h"
#include "batch/loading.h"
#include "config/import_layout.h"
#include "demo_window.h"
#include "raw_firebird.h"
#include "workbook/workbook.h"

namespace pravec {
namespace {

// The lines of the workbook (a few with --check).
int lines() {
    return pravec::bench::checkOnly ? 40 : 10000;
}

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
        for (int line = 0; line < lines(); ++line) {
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

// The import beside its floor: the worksheet read and the same query run for every line's code
// on a connection of its own, each in a read-only transaction of its own as the window's
// lookups run (an open batch window holds no transaction open), its rows read, no list built.
void Import(benchmark::State& state) {
    Demo& demo = demoInstallation();
    data::Connection c;
    demo.folder.connect(c);
    data::Transaction t(c);
    data::Query q(c, t);
    // The statement ExpandirReferencia runs for every line, under the layout as the import reads
    // it from config_columns.ini.
    config::ImportLayout read;
    config::CarregarColunas(read, demo.folder.folder() / "config_columns.ini");
    q.setSql(batch::FamilyQuery(read));
    const auto floor = [&] {
        const auto sheet = workbook::OpenWorksheet(demo.workbook(), 1);
        for (int row = 2; row <= lines() + 1; ++row) {
            t.start(data::TransactionAccess::ReadOnly);
            q.param("Codigo").setInt(std::stoi(workbook::CellText(sheet->cell("A", row))));
            for (q.open(); !q.eof(); q.next())
                benchmark::DoNotOptimize(q.field("vorta1").asDouble());
            t.rollback();
        }
    };
    // The same on Firebird's OO API alone (raw_firebird.h): the statement prepared once on an
    // attachment of its own, its rows fetched into the output message and left there.
    bench::raw::Attachment attachment(demo.folder.vorta, demo.folder.user);
    bench::raw::Statement rawQuery(attachment, batch::FamilyQuery(read));
    const auto rawFloor = [&] {
        const auto sheet = workbook::OpenWorksheet(demo.workbook(), 1);
        data::Value code;
        for (int row = 2; row <= lines() + 1; ++row) {
            bench::raw::Transaction lookup(attachment);
            lookup.start(true);
            code.setInt(std::stoi(workbook::CellText(sheet->cell("A", row))));
            rawQuery.set("CODIGO", code);
            rawQuery.readAll(lookup);
            lookup.rollback();
        }
    };

    bench::OpenWindow open(demo.folder);
    batch::TFrmLote frm(open.app, open.window.database(), batch::LibraryBatchFlags(),
                        {.EmpresaLote = "VORTA"});
    const data::Connection& connection = open.window.database().AIBZEPH;
    const auto import = [&] {
        frm.import().PrepararImportacao();  // the question about previous prices: No
        frm.import().ImportarPlanilha(demo.workbook());
    };
    // A first import, not timed, prepares the query on the window's connection, and a first run
    // of each floor reads the workbook and the rows as every later one finds them.
    import();
    open.dialogs->clear();
    floor();
    rawFloor();
    const auto preparesBefore = connection.prepareCount();
    double rows = 0;
    bench::Pairs pairs;
    std::size_t iteration = 0;
    for (auto _ : state) {
        bench::Sample work, floorSample, rawSample;
        bench::inTurn(
            iteration++,
            [&] {
                work = bench::measure({&connection}, import);
                rows = static_cast<double>(frm.csDados().count());
                open.dialogs->clear();
            },
            [&] {
                floorSample = bench::measure({&c}, floor);
                rawSample = bench::measureCounted([&] { return attachment.counts; }, rawFloor);
            });
        pairs.add(state, work, floorSample);
        pairs.addRaw(rawSample);
    }
    pairs.report(state);
    state.counters["lines"] = lines();
    state.counters["rows"] = rows;
    state.counters["prepared_per_line"] = benchmark::Counter(
        static_cast<double>(connection.prepareCount() - preparesBefore) / lines(),
        benchmark::Counter::kAvgIterations);
}

void registerAll() {
    // Nine imports: on a busy machine the median of three swings by a fifth from run to run.
    bench::paired("Import", Import, 9)->Unit(benchmark::kMillisecond);
}

}  // namespace
}  // namespace pravec

int main(int argc, char** argv) {
    return pravec::bench::run(argc, argv, pravec::registerAll);
}
