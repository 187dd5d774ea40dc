#pragma once
// The cells of one spreadsheet line as the batch loading reads them, by column letter, each
// empty, a number or a text (workbook::CellValue). The spreadsheet import hands one reader per
// line to ExpandirReferencia; the cell's text is workbook::CellText.

#include <string>

#include "workbook/workbook.h"

namespace pravec::batch {

class CellReader {
  public:
    virtual ~CellReader() = default;
    // The value of the line's cell in that column ("C", "AB").
    virtual workbook::CellValue value(const std::string& column) const = 0;
};

// True for an empty cell, an empty text and the number 0.
bool CelulaVazia(const workbook::CellValue& v);

}  // namespace pravec::batch
