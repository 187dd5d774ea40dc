// Reading the worksheet of a 10 000-line .xlsx as the spreadsheet import does: the file opened,
// the worksheet read into memory, and every line's cells looked up once. Beside it the floor:
// the same file's worksheet and shared strings unzipped and parsed with pugixml, no cell built.
// The workbook is written once by libxlsxwriter into a temporary folder.

#include <benchmark/benchmark.h>
#include <unistd.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <pugixml.hpp>
#include <string>

#include "workbook/workbook.h"

namespace pravec::workbook {
namespace {

constexpr int kLines = 10000;
const char* const kColumns[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L"};

// A header row and 10 000 lines of twelve columns: code, store, six prices, flags, quantity.
class LinesFile {
  public:
    LinesFile()
        : path_(std::filesystem::temp_directory_path() /
                ("pravec-bench-import-" + std::to_string(getpid()) + ".xlsx")) {
        lxw_workbook* book = workbook_new(path_.c_str());
        lxw_worksheet* sheet = workbook_add_worksheet(book, "Precos");
        int column = 0;
        for (const char* title : {"Código", "Loja", "Preço 1", "Preço 2", "Preço 3", "Preço 4",
                                  "Preço 5", "Preço 6", "Flag 1", "Flag 2", "ABC", "Qtd."}) {
            worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(column++), title, nullptr);
        }
        const char* const stores[] = {"VORTA", "KARVEL", "LUNDRA", "FERNO"};
        for (lxw_row_t row = 1; row <= kLines; ++row) {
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

const LinesFile& linesFile() {
    static const LinesFile file;
    return file;
}

std::string unzip(zip_t* archive, const char* name) {
    zip_stat_t stat;
    zip_stat(archive, name, 0, &stat);
    std::string content(stat.size, '\0');
    zip_file_t* part = zip_fopen(archive, name, 0);
    zip_fread(part, content.data(), content.size());
    zip_fclose(part);
    return content;
}

void Floor(benchmark::State& state) {
    const auto& file = linesFile().path();
    for (auto _ : state) {
        zip_t* archive = zip_open(file.c_str(), ZIP_RDONLY, nullptr);
        for (const char* part :
             {"xl/workbook.xml", "xl/sharedStrings.xml", "xl/worksheets/sheet1.xml"}) {
            std::string content = unzip(archive, part);
            pugi::xml_document doc;
            doc.load_buffer_inplace(content.data(), content.size());
            benchmark::DoNotOptimize(doc.document_element());
        }
        zip_discard(archive);
    }
}
BENCHMARK(Floor)->Unit(benchmark::kMillisecond);

void Parse(benchmark::State& state) {
    const auto& file = linesFile().path();
    for (auto _ : state)
        benchmark::DoNotOptimize(OpenWorksheet(file, 1));
}
BENCHMARK(Parse)->Unit(benchmark::kMillisecond);

void OpenAndReadEveryLine(benchmark::State& state) {
    const auto& file = linesFile().path();
    for (auto _ : state) {
        const auto sheet = OpenWorksheet(file, 1);
        std::size_t text = 0;
        for (int row = 2; row <= kLines + 1; ++row) {
            for (const char* column : kColumns)
                text += CellText(sheet->cell(column, row)).size();
        }
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(OpenAndReadEveryLine)->Unit(benchmark::kMillisecond);

// The console report, then the figure beside its floor.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration)
                milliseconds[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
    }
    std::map<std::string, double> milliseconds;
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
    if (ms.contains("Floor") && ms.contains("Parse")) {
        std::printf("%d lines parsed: %.1f ms, floor %.1f ms, ratio %.2f (goal: under 1000 ms)\n",
                    pravec::workbook::kLines, ms.at("Parse"), ms.at("Floor"),
                    ms.at("Parse") / ms.at("Floor"));
    }
    if (ms.contains("Floor") && ms.contains("OpenAndReadEveryLine")) {
        std::printf("parsed and every cell's text read: %.1f ms, ratio %.2f to the floor\n",
                    ms.at("OpenAndReadEveryLine"), ms.at("OpenAndReadEveryLine") / ms.at("Floor"));
    }
    benchmark::Shutdown();
    return 0;
}
