// Reading the worksheet of a 10 000-line and a 100 000-line .xlsx as the spreadsheet import does:
// the file opened and every line read, either its code and store alone (the lines of other
// stores, which the import skips) or all its twelve cells (the lines it loads). Beside it the
// floor: a streaming read of the same cells, the worksheet and shared strings inflated and
// pulled through libxml2's reader, no cell built. Each case prints its time and the process's
// peak memory while it ran (VmHWM, reset before it through /proc/self/clear_refs). The workbooks
// are written once by libxlsxwriter into a temporary folder.

#include <benchmark/benchmark.h>
#include <libxml/xmlreader.h>
#include <unistd.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "peak_memory.h"
#include "workbook/workbook.h"

namespace pravec::workbook {
namespace {

const char* const kColumns[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L"};

// A header row and `lines` lines of twelve columns: code, store, six prices, flags, quantity.
class LinesFile {
  public:
    explicit LinesFile(int lines)
        : path_(std::filesystem::temp_directory_path() /
                ("pravec-bench-import-" + std::to_string(getpid()) + "-" + std::to_string(lines) +
                 ".xlsx")) {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        lxw_workbook* book = workbook_new_opt(path_.c_str(), &options);
        lxw_worksheet* sheet = workbook_add_worksheet(book, "Precos");
        int column = 0;
        for (const char* title : {"Código", "Loja", "Preço 1", "Preço 2", "Preço 3", "Preço 4",
                                  "Preço 5", "Preço 6", "Flag 1", "Flag 2", "ABC", "Qtd."}) {
            worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(column++), title, nullptr);
        }
        const char* const stores[] = {"VORTA", "KARVEL", "LUNDRA", "FERNO"};
        for (lxw_row_t row = 1; row <= static_cast<lxw_row_t>(lines); ++row) {
            worksheet_write_number(sheet, row, 0, 1000000 + row, nullptr);
            worksheet_write_string(sheet, row, 1, stores[row % 4], nullptr);
            for (lxw_col_t price = 2; price < 8; ++price)
                worksheet_write_number(sheet, row, price, 10 + row % 500 + price * 0.25, nullptr);
            worksheet_write_string(sheet, row, 8, row % 2 ? "S" : "N", nullptr);
            worksheet_write_string(sheet, row, 9, "PROMO", nullptr);
            worksheet_write_string(sheet, row, 10, row % 3 ? "A" : "B", nullptr);
            worksheet_write_number(sheet, row, 11, row % 12, nullptr);
        }
        workbook_close(book);
    }
    ~LinesFile() { std::filesystem::remove(path_); }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

const LinesFile& linesFile(int lines) {
    static std::map<int, std::unique_ptr<LinesFile>> files;
    auto& file = files[lines];
    if (!file)
        file = std::make_unique<LinesFile>(lines);
    return *file;
}

int readPart(void* context, char* buffer, int length) {
    return static_cast<int>(
        zip_fread(static_cast<zip_file_t*>(context), buffer, static_cast<zip_uint64_t>(length)));
}

// Every node of the parts pulled through libxml2's reader as they inflate; the text of each
// value and string touched.
void streamingFloor(const std::filesystem::path& file) {
    zip_t* archive = zip_open(file.c_str(), ZIP_RDONLY, nullptr);
    std::size_t text = 0;
    for (const char* name :
         {"xl/workbook.xml", "xl/sharedStrings.xml", "xl/worksheets/sheet1.xml"}) {
        zip_file_t* part = zip_fopen(archive, name, 0);
        if (!part)
            continue;
        xmlTextReaderPtr reader = xmlReaderForIO(readPart, nullptr, part, nullptr, nullptr, 0);
        while (xmlTextReaderRead(reader) == 1) {
            if (xmlTextReaderNodeType(reader) == XML_READER_TYPE_TEXT)
                text += static_cast<std::size_t>(xmlStrlen(xmlTextReaderConstValue(reader)));
        }
        xmlFreeTextReader(reader);
        zip_fclose(part);
    }
    zip_discard(archive);
    benchmark::DoNotOptimize(text);
}

// The import's read: every line, `columns` of its cells.
void importRead(const std::filesystem::path& file, int lines, std::size_t columns) {
    const auto sheet = OpenWorksheet(file, 1);
    std::size_t text = 0;
    for (int row = 2; row <= lines + 1; ++row) {
        for (std::size_t c = 0; c < columns; ++c)
            text += CellText(sheet->cell(kColumns[c], row)).size();
    }
    benchmark::DoNotOptimize(text);
}

void run(benchmark::State& state, const std::function<void(const std::filesystem::path&, int)>& f) {
    const int lines = static_cast<int>(state.range(0));
    const auto& file = linesFile(lines).path();
    for (auto _ : state)
        f(file, lines);
    state.counters["peak_MB"] = bench::peakMegabytes([&] { f(file, lines); });
}

void Floor(benchmark::State& state) {
    run(state, [](const std::filesystem::path& file, int) { streamingFloor(file); });
}
void SkipEveryLine(benchmark::State& state) {
    run(state, [](const std::filesystem::path& file, int lines) { importRead(file, lines, 2); });
}
void LoadEveryLine(benchmark::State& state) {
    run(state, [](const std::filesystem::path& file, int lines) { importRead(file, lines, 12); });
}
BENCHMARK(Floor)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(SkipEveryLine)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadEveryLine)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The console report, then each figure beside its floor.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration)
                continue;
            milliseconds[run.benchmark_name()] = run.GetAdjustedRealTime();
            if (const auto peak = run.counters.find("peak_MB"); peak != run.counters.end())
                megabytes[run.benchmark_name()] = peak->second.value;
        }
    }
    std::map<std::string, double> milliseconds, megabytes;
};

}  // namespace
}  // namespace pravec::workbook

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    pravec::workbook::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& ms = reporter.milliseconds;
    const auto& mb = reporter.megabytes;
    for (const char* lines : {"10000", "100000"}) {
        const std::string floor = std::string("Floor/") + lines;
        if (!ms.contains(floor))
            continue;
        for (const char* kind : {"SkipEveryLine", "LoadEveryLine"}) {
            const std::string name = std::string(kind) + "/" + lines;
            if (!ms.contains(name))
                continue;
            std::printf(
                "%s lines, %s: %.1f ms, peak %.1f MB; floor %.1f ms, peak %.1f MB; "
                "ratio %.2f (goal: skipped lines under 64 MB)\n",
                lines, kind, ms.at(name), mb.at(name), ms.at(floor), mb.at(floor),
                ms.at(name) / ms.at(floor));
        }
    }
    benchmark::Shutdown();
    return 0;
}
