#pragma once
// A table of the program's written as a file for the chain's spreadsheet programs: an .xlsx
// workbook (libxlsxwriter) or, for a path ending in ".csv" (in any case), a text.
//
// The .csv is written for spreadsheet programs in Portuguese: fields separated by ';', numbers
// with a decimal comma and no thousands points, UTF-8 with a byte-order mark (so that the accents
// open right) and CR LF line ends; a text that holds ';', '"' or a line break is quoted, and one
// that begins as a formula would ('=', '+', '-', '@', or a tab or carriage return that a
// spreadsheet program skips before one) is written after an apostrophe, so that no text from the
// database runs as a formula. The .xlsx keeps the numbers as numbers (money with two decimals)
// and every text as a text, under a bold title row that stays in view. Either file is written
// beside its place ("<name>.parcial", created anew, never through a link nor over a file put
// there meanwhile), synced, and then renamed there, so a failed write leaves no half file and a
// link planted at either name writes nothing where it points. The .xlsx is written by
// libxlsxwriter in a private temporary folder and copied in: one more copy of the file.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace pravec::workbook {

struct TableCell {
    enum class Kind { Empty, Text, Integer, Money };
    Kind kind = Kind::Empty;
    std::string text;
    double number = 0;

    static TableCell Text(std::string t) { return {Kind::Text, std::move(t), 0}; }
    static TableCell Integer(long long n) { return {Kind::Integer, {}, static_cast<double>(n)}; }
    static TableCell Money(double v) { return {Kind::Money, {}, v}; }
};

struct Table {
    std::string sheetName;  // the worksheet's name in the .xlsx
    std::vector<std::string> titles;
    std::vector<std::vector<TableCell>> rows;
    // Column widths of the .xlsx, in characters: {first column, last column, width}.
    struct Width {
        int first, last;
        double characters;
    };
    std::vector<Width> widths;
};

// True when `path` names a .csv (its extension in any case).
bool IsCsvPath(const std::filesystem::path& path);

// Writes the table to `path`. Raises pravec::Error, naming the file and why, when it cannot be
// written (its folder missing, say).
void WriteTable(const Table& table, const std::filesystem::path& path);

}  // namespace pravec::workbook
