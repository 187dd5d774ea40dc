#pragma once
// Workbooks made by the tests: .xlsx files written with libxlsxwriter, and zip archives put
// together part by part (the .xlsx variants other programs write, .ods files).

#include <filesystem>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace pravec::workbook::test {

// A cell to write: a number, a text, or a formula with its cached number.
struct Formula {
    std::string formula;
    double cached;
};
struct WrittenCell {
    int row;     // from 1
    int column;  // from 1
    std::variant<double, std::string, Formula, bool> value;
};
struct WrittenSheet {
    std::string name;
    std::vector<WrittenCell> cells;  // in row order
};

struct XlsxOptions {
    // Texts as inline strings (libxlsxwriter's constant-memory mode) instead of shared ones.
    bool inlineStrings = false;
    // The worksheet (from 1) that is active when the file is opened.
    int active = 1;
};

void writeXlsx(const std::filesystem::path& file, const std::vector<WrittenSheet>& sheets,
               const XlsxOptions& options = {});

// A zip archive of these parts (name, content), stored in this order. With a password, the
// parts are encrypted (AES-256).
void writeZip(const std::filesystem::path& file,
              const std::vector<std::pair<std::string, std::string>>& parts,
              const std::string& password = {});

}  // namespace pravec::workbook::test
