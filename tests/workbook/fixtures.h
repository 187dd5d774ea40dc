#pragma once
// Workbooks made by the tests: .xlsx files written with libxlsxwriter, .ods and .xls (BIFF8 and
// BIFF5) files written here from the same sheets, and zip archives put together part by part
// (the .xlsx variants other programs write).

#include <filesystem>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace pravec::workbook::test {

// An error value a formula gave ("#DIV/0!"); not written to .xlsx files.
struct ErrorValue {
    std::string code;
};
// A cell to write: a number, a text, a formula with its cached result, a boolean, or a date as
// the number a spreadsheet keeps (days since 30/12/1899) shown as "dd/mm/yyyy", with " hh:mm"
// when it has a time of day.
struct Formula {
    std::string formula;  // "=B2*1.1"
    std::variant<double, std::string, bool, ErrorValue> cached;
};
struct Date {
    double serial;
};
struct WrittenCell {
    int row;     // from 1
    int column;  // from 1
    std::variant<double, std::string, Formula, bool, Date> value;
};
// Cells merged into one, the first of them holding the value.
struct Merge {
    int firstRow, firstColumn, lastRow, lastColumn;
};
struct WrittenSheet {
    std::string name;
    std::vector<WrittenCell> cells;  // in row order, each row's cells in column order
    std::vector<Merge> merges = {};
};

struct XlsxOptions {
    // Texts as inline strings (libxlsxwriter's constant-memory mode) instead of shared ones.
    bool inlineStrings = false;
    // The worksheet (from 1) that is active when the file is opened.
    int active = 1;
};

void writeXlsx(const std::filesystem::path& file, const std::vector<WrittenSheet>& sheets,
               const XlsxOptions& options = {});

void writeOds(const std::filesystem::path& file, const std::vector<WrittenSheet>& sheets);

// An .xls: the workbook stream of BIFF records in a compound document. BIFF8 keeps its texts in
// the shared strings (long enough ones run on in CONTINUE records); BIFF5 (Excel 5.0/95) keeps
// them in the cells, in Windows-1252. Whole numbers and numbers of cents are RK records.
enum class Biff { Biff8, Biff5 };
void writeXls(const std::filesystem::path& file, const std::vector<WrittenSheet>& sheets,
              Biff version = Biff::Biff8);
// The workbook stream alone, and a compound document holding one stream of that name.
std::string biffStream(const std::vector<WrittenSheet>& sheets, Biff version = Biff::Biff8);
std::string compoundFile(const std::u16string& name, const std::string& stream);

// A zip archive of these parts (name, content), stored in this order, deflated unless
// `compressed` is false. With a password, the parts are encrypted (AES-256).
void writeZip(const std::filesystem::path& file,
              const std::vector<std::pair<std::string, std::string>>& parts,
              const std::string& password = {}, bool compressed = true);

}  // namespace pravec::workbook::test
