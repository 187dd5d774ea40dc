#include "workbook/sheet_data.h"

#include <algorithm>

namespace pravec::workbook {

void SheetData::startRows(int first, int last) {
    rows_.push_back({first, last, cells_.size(), cells_.size()});
}

void SheetData::addCells(int first, int last, CellValue value) {
    cells_.push_back({first, last, std::move(value)});
    rows_.back().end = cells_.size();
}

void SheetData::finish() {
    // Files list rows and cells in order; one that does not is sorted here.
    auto byFirst = [](const auto& a, const auto& b) { return a.first < b.first; };
    if (!std::is_sorted(rows_.begin(), rows_.end(), byFirst))
        std::stable_sort(rows_.begin(), rows_.end(), byFirst);
    for (const RowRun& r : rows_) {
        const auto begin = cells_.begin() + static_cast<std::ptrdiff_t>(r.begin);
        const auto end = cells_.begin() + static_cast<std::ptrdiff_t>(r.end);
        if (!std::is_sorted(begin, end, byFirst))
            std::stable_sort(begin, end, byFirst);
    }
}

CellValue SheetData::cell(std::string_view column, int row) const {
    if (column.find_first_not_of(" \t") == std::string_view::npos)
        return {};
    const int number = ColumnNumber(column);
    if (number == 0) {
        throw Error("\"" + std::string(column) +
                    "\" não é uma coluna de planilha (use letras: A, B, ..., AA)");
    }
    if (row < 1) {
        throw Error("a linha " + std::to_string(row) +
                    " não existe numa planilha (as linhas começam em 1)");
    }
    auto r = std::upper_bound(rows_.begin(), rows_.end(), row,
                              [](int n, const RowRun& run) { return n < run.first; });
    if (r == rows_.begin() || (--r)->last < row)
        return {};
    const auto begin = cells_.begin() + static_cast<std::ptrdiff_t>(r->begin);
    const auto end = cells_.begin() + static_cast<std::ptrdiff_t>(r->end);
    auto c = std::upper_bound(begin, end, number,
                              [](int n, const CellRun& run) { return n < run.first; });
    if (c == begin || (--c)->last < number)
        return {};
    return c->value;
}

void fail(const std::filesystem::path& file, const std::string& what) {
    throw WorkbookError("O arquivo \"" + file.filename().string() + "\" " + what);
}

void noSuchWorksheet(const std::filesystem::path& file, int number, int count) {
    if (count == 0)
        fail(file, "não tem nenhuma aba de planilha.");
    if (number < 1)
        fail(file, "não tem a aba " + std::to_string(number) + ": as abas contam a partir de 1.");
    fail(file, "tem " + std::to_string(count) + (count == 1 ? " aba" : " abas") +
                   ": não há a aba " + std::to_string(number) + ".");
}

}  // namespace pravec::workbook
