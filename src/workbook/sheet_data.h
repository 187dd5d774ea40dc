#pragma once
// What the readers of the three kinds of workbook share: the cells of one worksheet in memory,
// and the messages of a file that cannot be read.

#include <filesystem>
#include <string>
#include <vector>

#include "workbook/workbook.h"

namespace pravec::workbook {

// The cells of a worksheet, kept as runs of rows holding runs of cells (a value repeated over
// rows or columns, as .ods files write them, is kept once). Filled by a reader, then searched.
class SheetData : public CellReader {
  public:
    // Starts rows `first` to `last`; the cells added next belong to them. An empty row run need
    // not be started at all.
    void startRows(int first, int last);
    // Columns `first` to `last` of the current rows hold `value` (never an empty one).
    void addCells(int first, int last, CellValue value);
    // Sorts what was added; called once, after the last cell.
    void finish();

    CellValue cell(std::string_view column, int row) const override;

  private:
    struct CellRun {
        int first;
        int last;
        CellValue value;
    };
    // A run of rows and its cells, cells_[begin, end).
    struct RowRun {
        int first;
        int last;
        std::size_t begin;
        std::size_t end;
    };
    // All cells in one vector, so that a row costs no allocation of its own.
    std::vector<CellRun> cells_;
    std::vector<RowRun> rows_;
};

// Raises WorkbookError with the file's name and what is wrong with it ("está danificado: ...").
[[noreturn]] void fail(const std::filesystem::path& file, const std::string& what);
// The message of a worksheet number that the workbook does not have, given its count.
[[noreturn]] void noSuchWorksheet(const std::filesystem::path& file, int number, int count);

class ZipArchive;

// The readers, each for a file of its kind (told by its content).
std::unique_ptr<CellReader> ReadXlsx(const ZipArchive& zip, const std::filesystem::path& file,
                                     int number);
std::unique_ptr<CellReader> ReadOds(const ZipArchive& zip, const std::filesystem::path& file,
                                    int number);
std::unique_ptr<CellReader> ReadXls(const std::filesystem::path& file, int number);

// The texts a boolean cell gives.
inline constexpr const char* kTrue = "VERDADEIRO";
inline constexpr const char* kFalse = "FALSO";

}  // namespace pravec::workbook
