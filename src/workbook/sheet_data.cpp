#include "workbook/sheet_data.h"

#include <algorithm>

namespace pravec::workbook {

CellValue RowStream::cell(std::string_view column, int row) const {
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
    auto& self = const_cast<RowStream&>(*this);
    if (row <= before_) {
        self.restart();
        current_ = {};
        before_ = 0;
        ended_ = false;
    }
    while (!ended_ && current_.last < row) {
        const int last = current_.last;
        if (self.nextRow(current_)) {
            before_ = last;
        } else {
            ended_ = true;
        }
    }
    if (row < current_.first || row > current_.last)
        return {};
    const auto c = std::upper_bound(current_.cells.begin(), current_.cells.end(), number,
                                    [](int n, const RowRun::Cells& run) { return n < run.first; });
    if (c == current_.cells.begin() || std::prev(c)->last < number)
        return {};
    return std::prev(c)->value;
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
