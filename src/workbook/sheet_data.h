#pragma once
// What the readers of the three kinds of workbook share: a worksheet read row by row as the
// import asks for its cells, and the messages of a file that cannot be read.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "workbook/workbook.h"

namespace pravec::workbook {

// A run of rows (an .ods repeats a row over many) and its cells, runs of columns holding one
// value each, in column order.
struct RowRun {
    struct Cells {
        int first;
        int last;
        CellValue value;
    };
    int first = 0;
    int last = 0;
    std::vector<Cells> cells;
};

// A worksheet read as its rows come in the file: only the run of rows asked for last is in
// memory. Cells are asked for row by row, as the import reads its lines; a row before the last one
// read starts the worksheet's read again from its top.
class RowStream : public CellReader {
  public:
    CellValue cell(std::string_view column, int row) const final;

  protected:
    // The next run of rows that holds cells, in the file's order, into `run` (emptied first);
    // false at the end of the worksheet.
    virtual bool nextRow(RowRun& run) = 0;
    // Back to the worksheet's first row.
    virtual void restart() = 0;

  private:
    mutable RowRun current_;
    mutable int before_ = 0;  // the last row of the run before current_
    mutable bool ended_ = false;
};

// The cells of one row beyond this are a damaged file: no program writes more columns.
inline constexpr int kLastColumn = 16384;

// Raises WorkbookError with the file's name and what is wrong with it ("está danificado: ...").
[[noreturn]] void fail(const std::filesystem::path& file, const std::string& what);
// The message of a worksheet number that the workbook does not have, given its count.
[[noreturn]] void noSuchWorksheet(const std::filesystem::path& file, int number, int count);

class ZipArchive;

// The readers, each for a file of its kind (told by its content); a zip workbook's reader keeps
// the archive open while it lives.
std::unique_ptr<CellReader> ReadXlsx(std::unique_ptr<ZipArchive> zip, int number);
std::unique_ptr<CellReader> ReadOds(std::unique_ptr<ZipArchive> zip, int number);
std::unique_ptr<CellReader> ReadXls(const std::filesystem::path& file, int number);

// The texts a boolean cell gives.
inline constexpr const char* kTrue = "VERDADEIRO";
inline constexpr const char* kFalse = "FALSO";

}  // namespace pravec::workbook
