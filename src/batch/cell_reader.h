#pragma once
// The cells of one spreadsheet line as the batch loading reads them: by column letter, each cell
// empty, a number or a text. The spreadsheet import hands one reader per line to
// ExpandirReferencia.

#include <string>
#include <variant>

namespace pravec::batch {

using CellValue = std::variant<std::monostate, double, std::string>;

class CellReader {
  public:
    virtual ~CellReader() = default;
    // The value of the line's cell in that column ("C", "AB").
    virtual CellValue value(const std::string& column) const = 0;
};

// True for an empty cell, an empty text and the number 0.
bool CelulaVazia(const CellValue& v);
// A cell's text: empty for an empty cell, a number in the Brazilian notation with up to fifteen
// significant digits (12.5 gives "12,5", 1000123 gives "1000123"), a text as it is.
std::string cellText(const CellValue& v);

}  // namespace pravec::batch
