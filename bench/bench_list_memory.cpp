// The memory of a loaded list: a list file of 100 000 rows, each with a value in every field as a
// run leaves them, read as "Abrir" reads it (LoadListFile), the rows kept. Beside it the floor:
// the same file pulled through libxml2's reader, every attribute of every row touched and none
// kept. Each prints its time, the process's peak memory over what it held
// before (per row), and for the load what the rows still hold once it is done. The file is
// written once by SaveListFile into a temporary folder.

#include <benchmark/benchmark.h>
#include <libxml/xmlreader.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "batch/list_file.h"
#include "peak_memory.h"

namespace pravec::batch {
namespace {

constexpr int kRows = 100000;

// A row as a run over a product of a store leaves it.
ListRecord runRow(int i) {
    using F = ListField;
    ListRecord r;
    r.set(F::Codigo, 1000000 + i);
    r.set(F::CodRef, 1000000 + i / 3);
    r.set(F::Produto, "PARAFUSO SEXTAVADO 3/8 X 2\" ZINCADO Nº " + std::to_string(i % 977));
    r.set(F::Valor, 10.0 + i % 500 * 0.25);
    r.set(F::Perc, i % 30);
    for (int p = 1; p <= 6; ++p) {
        r.set(NovoPreco(p), 12.5 + i % 700 * 0.1 + p);
        r.set(Preco(p), 11.9 + i % 700 * 0.1 + p);
    }
    r.set(F::Lucro, 23.45 + i % 13);
    r.set(F::Empresa, i % 2 ? "VORTA" : "KARVEL");
    r.set(F::CustoSaida, 8.1234 + i % 91);
    r.set(F::CustoFilial, 7.77 + i % 17);
    r.set(F::ValorFabrica, 6.5 + i % 19);
    for (F cost : {F::Custo50, F::Custo60, F::Custo70, F::Custo80, F::Custo90})
        r.set(cost, 9.0 + i % 37 + static_cast<int>(cost) * 0.01);
    r.set(F::Calculado, "SIM");
    for (F flag : {F::Flag1, F::Flag2, F::Flag3, F::Flag4, F::Flag5})
        r.set(flag, i % 3 ? "SIM" : "NÃO");
    r.set(F::Flag6, i % 4);
    r.set(F::ABC, i % 3 ? "A" : "B");
    r.set(F::Tabela, "1");
    r.set(F::Quantidade, std::to_string(i % 12 + 1));
    r.set(F::RegraPrecoCalculo, i % 5);
    r.set(F::Origem, i % 3);
    for (F bought : {F::Compras1, F::Compras2, F::Compras3})
        r.set(bought, std::to_string(i % 40));
    r.set(F::Obs, i % 10 ? "" : "CONFERIR COM O FORNECEDOR");
    r.set(F::PrecoMinimo, 10.0 + i % 50);
    r.set(F::PrecoMinimo2, 9.0 + i % 50);
    r.set(F::Execucao, "2024-03-02 10:15:00");
    return r;
}

class ListFile {
  public:
    ListFile()
        : path_(std::filesystem::temp_directory_path() /
                ("pravec-bench-list-" + std::to_string(getpid()) + ".xml")) {
        std::vector<ListRecord> rows;
        rows.reserve(kRows);
        for (int i = 0; i < kRows; ++i)
            rows.push_back(runRow(i));
        SaveListFile(rows, path_);
    }
    ~ListFile() { std::filesystem::remove(path_); }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

const std::filesystem::path& listFile() {
    static ListFile file;
    return file.path();
}

// Every attribute of every element of the file pulled through libxml2's reader as it reads the
// file, as LoadListFile pulls them, no row built.
void pullThrough(const std::filesystem::path& file) {
    xmlTextReaderPtr reader = xmlReaderForFile(
        file.c_str(), "UTF-8", XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    std::size_t text = 0;
    while (xmlTextReaderRead(reader) == 1) {
        if (xmlTextReaderNodeType(reader) != XML_READER_TYPE_ELEMENT ||
            xmlTextReaderMoveToFirstAttribute(reader) != 1)
            continue;
        do {
            text += static_cast<std::size_t>(xmlStrlen(xmlTextReaderConstName(reader)) +
                                             xmlStrlen(xmlTextReaderConstValue(reader)));
        } while (xmlTextReaderMoveToNextAttribute(reader) == 1);
        xmlTextReaderMoveToElement(reader);
    }
    xmlFreeTextReader(reader);
    benchmark::DoNotOptimize(text);
}

void Floor(benchmark::State& state) {
    const auto& file = listFile();
    for (auto _ : state)
        pullThrough(file);
    state.counters["peak_MB"] = bench::residentGrowth([&] { pullThrough(file); }).peak;
}

void Load(benchmark::State& state) {
    const auto& file = listFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadListFile(file));
    std::vector<ListRecord> rows;
    const bench::Growth growth = bench::residentGrowth([&] { rows = LoadListFile(file); });
    if (rows.size() != kRows)
        state.SkipWithError("the list did not read back whole");
    state.counters["peak_MB"] = growth.peak;
    state.counters["held_MB"] = growth.held;
}
BENCHMARK(Floor)->Unit(benchmark::kMillisecond);
BENCHMARK(Load)->Unit(benchmark::kMillisecond);

// The console report, then the load beside its floor.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            milliseconds[run.benchmark_name()] = run.GetAdjustedRealTime();
            for (const auto& [name, counter] : run.counters)
                counters[run.benchmark_name() + " " + name] = counter.value;
        }
    }
    std::map<std::string, double> milliseconds, counters;
};

}  // namespace
}  // namespace pravec::batch

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    pravec::batch::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& ms = reporter.milliseconds;
    const auto& c = reporter.counters;
    if (ms.contains("Load") && ms.contains("Floor")) {
        const double rows = pravec::batch::kRows;
        const auto perRow = [&](double megabytes) { return megabytes * 1024 * 1024 / rows; };
        const double peak = c.at("Load peak_MB"), floor = c.at("Floor peak_MB");
        std::printf(
            "%d rows, load: %.1f ms, peak %.1f MB (%.0f bytes a row), held %.1f MB (%.0f bytes a "
            "row); floor %.1f ms, peak %.1f MB (%.0f bytes a row); ratio %.2f in time, %.1f in "
            "peak memory (goal: under 1.5 KB a row)\n",
            pravec::batch::kRows, ms.at("Load"), peak, perRow(peak), c.at("Load held_MB"),
            perRow(c.at("Load held_MB")), ms.at("Floor"), floor, perRow(floor),
            ms.at("Load") / ms.at("Floor"), floor > 0 ? peak / floor : 0);
    }
    benchmark::Shutdown();
    return 0;
}
