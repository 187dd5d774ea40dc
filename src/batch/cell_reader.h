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

// A cell's text as the store, the table value and the purchase values are compared: blanks
// around it removed, in upper case (accented letters too).
std::string UpperTrimmed(const std::string& text);

// Raises a ConvertError naming the column when `v` is an error value (a formula the spreadsheet
// could not calculate, "#DIV/0!"): in a code or price column it is no value at all.
void RecusarErro(const workbook::CellValue& v, const std::string& column);

// True for an empty cell, an empty text and the number 0 (not for an error).
bool CelulaVazia(const workbook::CellValue& v);

// A price cell's value as a number: a number cell's number; a text read in the chain's notation,
// a decimal comma and thousands points between groups of three digits ("12,50", "1.234,5",
// "-3", blanks around it ignored). Anything else, a decimal point among them ("12.50" could be
// twelve and a half or twelve hundred and fifty), raises a ConvertError naming the text, and so
// does an error value. An empty cell gives 0.
double CellNumber(const workbook::CellValue& v);

}  // namespace pravec::batch
