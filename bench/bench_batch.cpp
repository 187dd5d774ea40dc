// A 1 000-row list run through "Automático" on a demo installation (forced writes on, as a
// store's database has them), as a clerk runs a list file: the batch window, "Abrir", the
// options, "Executar", Yes, the result view closed. Both modes: calculated (each row's product
// loaded into the sheet and saved by the ordinary save) and price-only (each row's six prices
// written straight into its product row). The preview ("Simular", calculated mode) runs the same
// list and writes nothing; after it (not timed) the run of the same list, whose writes show what
// the preview computed.
//
// Beside each its floor (paired.h), per row the same statements without the window on a
// connection of their own: the read of the row's family before its writes (the check that no
// other changed it); calculated, the reads of one product load as a batch loads it and the writes
// of one save with the values the run wrote, in one read-write transaction committed once;
// price-only, the six-price write between the family's locked read and the read of what it
// leaves, committed; the preview, the same reads and writes in one read-write transaction for the
// whole list, each row between a savepoint and its rollback, the whole rolled back; beside it the
// same on Firebird's OO API alone (raw_batch_floor.h; raw_floor_*, raw_ratio). The figures
// are per row; besides them, the commits per saved row and the run's new attachments per row
// (none: the run stays on the store's attachment).
//
// On a busy machine (a load average of 25 on 15 cores), three runs of the list each, medians
// per row: calculated 2.84 ms (17 statements, 986 of the 1 000 rows saved, one commit each)
// against 2.59 ms for the floor and 2.60 ms for the OO API's (median ratios 1.10 and 1.19);
// price-only 1.07 ms (8 statements, one commit) against 0.96 and 0.97 ms (1.15, 1.10); the
// preview 0.76 ms (23 statements, no commit) against 0.78 and 0.67 ms (0.97, 1.14).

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
#include "product/product_loader.h"
#include "raw_batch_floor.h"
#include "save_floor.h"
#include "saving/product_prices.h"

namespace pravec::bench {
namespace {

using batch::ListField;

// The rows of the list (a few with --check).
int rowCount() {
    return checkOnly ? 12 : 1000;
}

DemoFolder& demoFolder() {
    static DemoFolder folder("bench-batch",
                             checkOnly ? demo::DemoSize::small() : demo::DemoSize{1100, 6000});
    return folder;
}

// The reads of a product load in a batch (no footer, no head-store visit, no last user): the
// product row, its calculation record, the promotion panel's family and the promotion table's
// entry of each copy, the family's state for the save's check. True when the product is
// calculated automatically ("Calc_Auto").
bool floorLoad(data::Connection& c, data::Transaction& t, int code,
               const std::vector<std::string>& family) {
    data::Query q(c, t);
    bool automatic = false;
    const auto read = [&](const char* sql, int boundCode, bool productRow = false) {
        q.setSql(sql);
        q.param("Codigo").setInt(boundCode);
        for (q.open(); !q.eof(); q.next()) {
            if (productRow)
                automatic = q.field("Calc_Auto").asString() == "SIM";
        }
    };
    read(product::kProductRowSql, code, true);
    read(product::kCalculationRecordSql, code);
    read(saving::kPromotionFamilySql, code);
    for (const std::string& member : family) {
        if (std::stoi(member) != code)
            read(saving::kInPromotionSql, std::stoi(member));
    }
    saving::ReadFamilyState(c, t, code, code, false);  // as loaded, for the save's check
    return automatic;
}

// The read of a row's six prices, before and after it, by which the preview shows its changes.
void floorRowPrices(data::Connection& c, data::Transaction& t, int code) {
    data::Query q(c, t);
    q.setSql(saving::kProductPricesSql);
    q.param("Codigo").setInt(code);
    for (q.open(); !q.eof(); q.next()) {
    }
}

void floorPrices(data::Connection& c, data::Transaction& t, const SavedRow& row) {
    data::Query q(c, t);
    q.setSql(saving::kSixPricesSql);
    for (const std::string& name : data::toPositional(saving::kSixPricesSql).names)
        q.param(name) = row.product.at(name);
    q.execSql();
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
    const std::string first = "select first " + std::to_string(rowCount());
    const std::vector<std::string> codes =
        demo.column(first + " Codigo from Produtos where Codigo between 1000000 and 4999999 " +
                    "order by Codigo");
    const std::vector<std::string> prices =
        demo.column(first + " Vorta2 from Produtos where Codigo between 1000000 and 4999999 " +
                    "order by Codigo");
    std::vector<std::vector<std::string>> families;
    for (const std::string& code : codes) {
        families.push_back(demo.column(
            "select Codigo from Produtos where Codigo_Referencia = " + code + " order by 1"));
    }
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
    std::size_t commits = 0, attachments = 0, saved = 0, done = 0;
    std::vector<batch::PreviewRow> previewed;
    w.window.batchRunner().PreviewShown = [&](batch::PreviewView& view) {
        previewed = view.rows();
    };
    // The floor of the whole list, on what the run wrote: the reads in the read-only
    // transaction they share (which stays open, as the window's does), each saved row's writes in a
    // read-write transaction committed once; in a preview all of it in one read-write transaction,
    // rolled back.
    std::vector<SavedFamily> written(codes.size());
    std::vector<bool> savedRow(codes.size());
    data::Transaction reads(floorConnection);
    const auto floor = [&] {
        data::Transaction writes(floorConnection);
        if (preview)
            writes.start();
        else if (!reads.active())
            reads.start(data::TransactionAccess::ReadOnly);
        data::Transaction& readIn = preview ? writes : reads;
        for (std::size_t i = 0; i < codes.size(); ++i) {
            const int code = written[i].code;
            // The family as the row finds it, before any of its writes: no other changed it.
            saving::ReadFamilyState(floorConnection, readIn, code, code, false);
            if (priceOnly) {
                // The row's prices, by which the margin it would leave is checked first; the
                // family checked again with its rows locked, and what the write leaves.
                floorRowPrices(floorConnection, reads, code);
                writes.start();
                saving::ReadFamilyState(floorConnection, writes, code, code, true);
                floorPrices(floorConnection, writes, written[i].rows.at(0));
                saving::ReadFamilyState(floorConnection, writes, code, code, false);
                writes.commit();
                continue;
            }
            data::Query savepoint(floorConnection, writes);
            if (preview) {
                // Each row of the preview is taken back as it ends.
                savepoint.setSql(batch::kPreviewRowSql);
                savepoint.execSql();
                floorRowPrices(floorConnection, readIn, code);
            }
            const bool automatic = floorLoad(floorConnection, readIn, code, families[i]);
            if (savedRow[i]) {
                if (!preview)
                    writes.start();
                SavedFamily family = written[i];
                if (!automatic)
                    family.promotions.clear();
                floorWrites(floorConnection, writes, family, true, preview);
                if (!preview)
                    writes.commit();
            }
            if (preview) {
                floorRowPrices(floorConnection, readIn, code);
                savepoint.setSql(batch::kPreviewRowTakenBackSql);
                savepoint.execSql();
            }
        }
        writes.rollback();
    };
    Pairs pairs;
    // Whether each row's save wrote the family's CAT (the save's own statements besides its
    // writers': the promotion table's clean-up, and the CAT when the sheet's differs from the
    // one loaded).
    std::vector<bool> catWritten(codes.size());
    const auto ownStatements = [&] {
        saving::Saving& s = w.window.saving();
        return s.statementCount() - s.writers().statementCount();
    };
    std::size_t ownBefore = 0;
    w.window.batchRunner().RowDone = [&](int row, int, const batch::ListRecord&) {
        const std::size_t now = ownStatements();
        catWritten[static_cast<std::size_t>(row - 1)] = now - ownBefore == 2;
        ownBefore = now;
    };
    // One "Automático" of the list, timed (in a preview, then the run it stands for, not timed),
    // and what it wrote, for the floors.
    const auto runList = [&] {
        script(w, list, priceOnly, preview);
        ownBefore = ownStatements();
        const std::size_t commitsBefore = connection.commitCount();
        const std::size_t attachBefore = connection.attachCount();
        const Sample work =
            measure({&connection}, [&] { w.input.click(w.window.form().control("Button5")); });
        commits += connection.commitCount() - commitsBefore;
        attachments += connection.attachCount() - attachBefore;
        done = saved = 0;
        std::vector<std::string> calculado;
        if (preview) {
            for (const batch::PreviewRow& r : previewed)
                calculado.push_back(r.calculado);
            w.dialogs->clear();
            // The run the preview stands for, on the same list: what it writes is what the
            // preview computed.
            script(w, list, false, false);
            ownBefore = ownStatements();
            w.input.click(w.window.form().control("Button5"));
        } else {
            for (const batch::ListRecord& r :
                 batch::LoadListFile(batch::ListFolder() / batch::kWorkingListFile))
                calculado.push_back(r.text(ListField::Calculado));
        }
        w.dialogs->clear();
        for (std::size_t i = 0; i < codes.size(); ++i) {
            ++done;
            savedRow[i] = i < calculado.size() && calculado[i] == "SIM";
            saved += savedRow[i] ? 1 : 0;
            written[i].code = std::stoi(codes[i]);
            written[i].rows = savedRows(floorConnection, families[i]);
            written[i].cat = catWritten[i];
            written[i].promotions.clear();
            for (const std::string& member : families[i]) {
                if (member.front() == '7')
                    written[i].promotions = promotionRows(floorConnection, {std::stoi(member)});
            }
        }
        return work;
    };
    std::vector<FloorRow> floorRows;
    RawBatchFloor raw(demo.vorta, demo.user);
    const auto rawFloor = [&] {
        for (std::size_t i = 0; i < codes.size(); ++i)
            floorRows[i].saved = savedRow[i];
        if (preview)
            raw.preview(floorRows);
        else
            raw.run(floorRows, priceOnly);
    };
    // A first run leaves the list's families as every later one finds them (their CATs written
    // where they differed): a floor run before its run writes what the run before wrote. A first
    // floor leaves its reads' transaction open, as the first run leaves the window's.
    runList();
    commits = attachments = 0;
    for (std::size_t i = 0; i < codes.size(); ++i)
        floorRows.push_back({&written[i], &families[i], savedRow[i]});
    floor();
    rawFloor();
    std::size_t iteration = 0;
    for (auto _ : state) {
        Sample work, floorSample, rawSample;
        inTurn(
            iteration++, [&] { work = runList(); },
            [&] {
                floorSample = measure({&floorConnection}, floor);
                rawSample = measureCounted([&] { return raw.counts(); }, rawFloor);
            });
        pairs.add(state, work, floorSample);
        pairs.addRaw(rawSample);
    }
    const double perRow = done > 0 ? static_cast<double>(done) : 1;
    pairs.report(state, perRow);
    const auto per = benchmark::Counter::kAvgIterations;
    state.counters["commits_per_saved_row"] = benchmark::Counter(
        saved > 0 ? static_cast<double>(commits) / static_cast<double>(saved) : 0, per);
    state.counters["new_attachments_per_row"] =
        benchmark::Counter(static_cast<double>(attachments) / perRow, per);
    state.counters["saved_rows"] = static_cast<double>(saved);
}

void registerAll() {
    // Three runs of the whole list each: a run is a thousand saves, each waiting for the disk.
    paired(
        "RunList/calculated", [](benchmark::State& s) { RunList(s, Mode::Calculated); }, 3)
        ->Unit(benchmark::kMillisecond);
    paired(
        "RunList/price_only", [](benchmark::State& s) { RunList(s, Mode::PriceOnly); }, 3)
        ->Unit(benchmark::kMillisecond);
    paired(
        "RunList/preview", [](benchmark::State& s) { RunList(s, Mode::Preview); }, 3)
        ->Unit(benchmark::kMillisecond);
}

}  // namespace
}  // namespace pravec::bench

int main(int argc, char** argv) {
    return pravec::bench::run(argc, argv, pravec::bench::registerAll);
}
