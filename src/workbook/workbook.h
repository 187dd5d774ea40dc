#pragma once
// The workbooks the spreadsheet import reads, read by the program itself: .xlsx (and .xlsm) and
// .ods with libzip and pugixml, .xls (BIFF8 and the BIFF5 of Excel 5.0/95) by a record reader of
// its own. The kind is told by the file's content, not by its name, so a workbook saved under the
// wrong extension still opens.
//
// OpenWorksheet opens one worksheet for reading only; the workbook is never changed. Its rows
// are read as they are asked for, in order (the import's lines): an .xlsx or .ods worksheet is
// pulled from its part as it inflates and the file stays open while the reader lives; an .xls is
// read into memory (its workbook stream) and closed. A part that would inflate beyond what a
// workbook holds is refused before it is read, and so is XML nested deeper than 256 levels or
// with a document type declaration; counts and indexes a file gives are checked before use.
// A cell means the same in every kind of workbook (cell_meaning.h): empty, a number (fifteen
// significant digits), a text, or an error. A formula gives its cached result; a boolean gives
// the text "VERDADEIRO" or "FALSO"; a date or date-time (an .xlsx or .xls number whose format
// shows a date, an .ods date) the text "dd/mm/aaaa" (with " hh:mm:ss" when it has a time of day),
// a time alone "hh:mm:ss"; an error value (a formula that could not be calculated) is an Error
// holding its code ("#DIV/0!"), whose text is empty.
//
// Cost: one streaming pass over the worksheet per read from its top (asking for a row above the
// last one read starts another); only the run of rows asked for last is kept, with the shared
// strings and styles of an .xlsx. A 100 000-line .xlsx of twelve columns is read, every line's
// code and store, in about as much time as libxml2's reader alone takes over its parts
// (bench_import_parse prints both, with the peak memory of each).

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/error.h"

namespace pravec::workbook {

struct CellValue {
    enum class Kind { Empty, Number, Text, Error };
    Kind kind = Kind::Empty;
    double number = 0;  // Number
    std::string text;   // Text; Error: its code, "#DIV/0!"

    static CellValue ofNumber(double n) { return {Kind::Number, n, {}}; }
    static CellValue ofText(std::string t) { return {Kind::Text, 0, std::move(t)}; }
    static CellValue ofError(std::string code) { return {Kind::Error, 0, std::move(code)}; }
    bool operator==(const CellValue&) const = default;
};

// The cells of one worksheet.
class CellReader {
  public:
    virtual ~CellReader() = default;
    // Raises WorkbookError too, for a damaged row met on the way.
    // The cell at `column` (letters, "C" or "ab"; blanks around them are ignored) and `row`
    // (from 1). Blanks only name no cell and give empty, and so does a column beyond the last
    // one a workbook can have. Raises pravec::Error for letters that name no column (a digit in
    // them, more than four letters) or a row below 1.
    virtual CellValue cell(std::string_view column, int row) const = 0;
};

// A file that cannot be read as a workbook, or lacks the worksheet asked for. The message says
// what is wrong with the file, in the clerk's words, naming the file.
class WorkbookError : public Error {
  public:
    using Error::Error;
};

// Reads worksheet `number` (1 is the first worksheet in the workbook's order, whichever one was
// active when it was saved) of the workbook at `path`. Raises WorkbookError.
std::unique_ptr<CellReader> OpenWorksheet(const std::filesystem::path& path, int number);

// The text of a value as the import reads it: a number in the chain's locale, with a decimal
// comma, no thousands points and no digits beyond the number's own (12.5 gives "12,5", 1000123
// gives "1000123", fifteen significant digits at most, as the spreadsheet's default conversion
// writes them); a text as it is; empty for an empty cell and an error.
std::string CellText(const CellValue& value);

// The number of a column from its letters ("A" is 1, "AB" 28), or 0 when the letters name no
// column (empty, not letters, beyond 4 letters).
int ColumnNumber(std::string_view letters);

}  // namespace pravec::workbook
